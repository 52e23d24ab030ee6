# Writes the page's service worker (cmake -DDIR=... -DTEMPLATE=sw.js.in -DOUT=sw.js -P this):
# the list of the page's files in DIR and a build id made of their contents.
file(GLOB files RELATIVE ${DIR} ${DIR}/index.html ${DIR}/index.js ${DIR}/index.wasm ${DIR}/index.data
     ${DIR}/manifest.webmanifest ${DIR}/page/* ${DIR}/icons/*)
list(SORT files)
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
