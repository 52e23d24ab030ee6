# Writes the page's service worker (cmake -DDIR=... -DTEMPLATE=sw.js.in -DOUT=sw.js -P this):
# the list of the page's files in DIR and a build id made of their contents.
include(${CMAKE_CURRENT_LIST_DIR}/PageFiles.cmake)
set(files ${page_files})
list(REMOVE_ITEM files sw.js)  # the worker is not in its own cache
set(digests "")
set(names "")
foreach(f IN LISTS files)
  file(SHA256 ${DIR}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  list(APPEND names "\"${f}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 build)
list(JOIN names ", " names)
file(READ ${TEMPLATE} text)
string(REPLACE "@LUDO_WEB_BUILD@" "${build}" text "${text}")
string(REPLACE "@LUDO_WEB_FILES@" "[${names}]" text "${text}")
file(WRITE ${OUT} "${text}")
