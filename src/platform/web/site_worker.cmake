# The site's worker, SITE/worker.js, made from TEMPLATE: it lists every other file of the
# site with the SHA-256 of its content, but for the compressed forms beside the files and the
# player's files (PLAYERS, their names in the site with commas between, which the page asks
# the server for at every start), and names the site's version by a hash of that list and of
# the worker's own code. A site with any file changed has a worker that differs, which
# browsers take as a new version of the site.
#
#   cmake -DSITE=<the site's folder> -DTEMPLATE=<worker.js> [-DPLAYERS=<name,...>] -P site_worker.cmake
foreach(v SITE TEMPLATE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "usage: cmake -DSITE=<folder> -DTEMPLATE=<worker.js> [-DPLAYERS=<name,...>] -P site_worker.cmake")
  endif()
endforeach()

file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names worker.js)
# The compressed forms beside the files (compress_site.py) are the same files to a browser:
# its fetch hands the worker the decoded bytes, which the listed hash is of.
list(FILTER names EXCLUDE REGEX "\\.(br|gz)$")
if(PLAYERS)
  string(REPLACE "," ";" players "${PLAYERS}")
  list(REMOVE_ITEM names ${players})
endif()
list(SORT names)
file(SHA256 ${TEMPLATE} code)
set(listed "worker ${code}\n")
set(MG_SITE_FILES "")
foreach(name ${names})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND listed "${name} ${hash}\n")
  string(APPEND MG_SITE_FILES "\n    '${name}': '${hash}',")
endforeach()
string(SHA256 version "${listed}")
string(SUBSTRING ${version} 0 16 MG_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/worker.js @ONLY)
