# The files of the page in DIR that a player's browser loads, relative to DIR, sorted:
# `page_files`. The service worker keeps them (ServiceWorker.cmake) and they are served
# precompressed (Precompress.cmake); nothing else of the build folder is.
file(GLOB page_files RELATIVE ${DIR} ${DIR}/index.html ${DIR}/index.js ${DIR}/index.wasm ${DIR}/index.data
     ${DIR}/manifest.webmanifest ${DIR}/sw.js ${DIR}/page/*.js ${DIR}/icons/*.png ${DIR}/icons/*.svg)
list(SORT page_files)
