# The test site's page: the players' page (IN) that loads test.js just before page.js,
# written to OUT.
file(READ ${IN} page)
set(hook "<script src=\"page.js\" defer></script>")
string(FIND "${page}" "${hook}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN} does not load page.js as ${hook}")
endif()
string(REPLACE "${hook}" "<script src=\"test.js\" defer></script>\n${hook}" page "${page}")
file(WRITE ${OUT} "${page}")
