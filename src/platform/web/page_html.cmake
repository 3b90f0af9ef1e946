# A site's page, OUT/index.html, from the page's source IN, with the page's own deferred
# scripts joined into one file, OUT/page-scripts.js: every script IN loads with `defer` whose
# file is in PAGE (the folder of the page's sources), in IN's order, loaded by one tag where
# the last of them was. On a phone's network each request waits a round trip, and a browser
# sends at most six at once to a server over HTTP/1.1: a dozen small scripts cost two waits
# more than one. The deferred scripts that are not the page's own (moguriko.js, which the
# build links) keep their tags, and run before the joined file as they did before its last
# script. With TEST, the test site's page: test.js is loaded just before the joined file.
#
#   cmake -DIN=<index.html> -DPAGE=<folder> -DOUT=<site folder> [-DTEST=ON] -P page_html.cmake
foreach(v IN ITEMS IN PAGE OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "usage: cmake -DIN=<index.html> -DPAGE=<folder> -DOUT=<site folder> [-DTEST=ON] -P page_html.cmake")
  endif()
endforeach()

file(READ ${IN} page)
string(REGEX MATCHALL "<script src=\"[^\"]+\" defer></script>\n" tags "${page}")
set(joined "")
set(own "")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "<script src=\"([^\"]+)\" defer></script>\n" "\\1" name "${tag}")
  if(EXISTS ${PAGE}/${name})
    file(READ ${PAGE}/${name} code)
    string(APPEND joined "// ---- ${name}\n${code}\n")
    list(APPEND own "${tag}")
    # Not in the site on its own too (as a build from before the joining left it there).
    file(REMOVE ${OUT}/${name} ${OUT}/${name}.br ${OUT}/${name}.gz)
  endif()
endforeach()
if(NOT own)
  message(FATAL_ERROR "${IN} defers none of the page's own scripts")
endif()

set(load "<script src=\"page-scripts.js\" defer></script>\n")
if(TEST)
  set(load "<script src=\"test.js\" defer></script>\n${load}")
endif()
list(POP_BACK own last)
foreach(tag IN LISTS own)
  string(REPLACE "${tag}" "" page "${page}")
endforeach()
string(REPLACE "${last}" "${load}" page "${page}")

file(WRITE ${OUT}/page-scripts.js "${joined}")
file(WRITE ${OUT}/index.html "${page}")
