/*
 * Composes the form's client area into a pixel buffer and writes it out as a PNG file.
 */
#include "screen/compose.h"
#include "screen/png.h"
#include "support/fixture.h"

namespace mg::test {

bool write_client_png(const Form1& form, const std::string& path) {
    std::vector<Color> out;
    compose_client(form, out);
    return write_png(path, out.data(), kClientW, kClientH);
}

}  // namespace mg::test
