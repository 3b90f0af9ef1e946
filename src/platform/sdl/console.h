// Where the command line's text goes (--help, --days, --verify, a refused option). A Linux
// program started from a terminal writes there already. The Windows game is a GUI program,
// which gets no console of its own: started from a console, it writes to that one, and
// output sent to a file or a pipe stays there.
#pragma once

namespace mg {

void attach_console();

}  // namespace mg
