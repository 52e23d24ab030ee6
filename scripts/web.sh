#!/usr/bin/env bash
# The game in a browser: sets up emscripten and Chromium, builds the libraries
# the game needs from Debian's source packages (once: they are kept in a cache
# outside the build folder), builds the game with the `web` preset and serves
# it on a local port.
#
#   bash scripts/web.sh            set up, build, serve on http://127.0.0.1:8080/ (scripts/web_serve.py:
#                                  the files compressed ahead, with Content-Encoding)
#   bash scripts/web.sh --build    set up and build only (the test command uses this)
#   PORT=9000 bash scripts/web.sh  another port
#   BIND=0.0.0.0 bash scripts/web.sh  reachable from a phone on the same network (default:
#                                     this machine only)
#
# The page keeps its build for offline play (a service worker): after a rebuild, an open page
# fetches the new build at its next load and shows it from the load after that.
#
# The cache is $LUDO_WEB_CACHE (default ~/.cache/ludo-web); delete it to
# rebuild the libraries. A change to the recipes below rebuilds them too.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS="${JOBS:-$(nproc)}"
CACHE="${LUDO_WEB_CACHE:-$HOME/.cache/ludo-web}"
PORT="${PORT:-8080}"
BIND="${BIND:-127.0.0.1}"
MODE="${1:-serve}"

# Bumped whenever a recipe below changes, so a stale cache is rebuilt.
RECIPES=3
PREFIX="$CACHE/prefix-$RECIPES"
SRC="$CACHE/src"
WORK="$CACHE/work-$RECIPES"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Debian's source packages of the same suite. The security suite's source
# lists name files that are not there, so it is left out.
SOURCE_PACKAGES=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf sqlite3 fmtlib spdlog)
web_sources() {
  local list=/etc/apt/sources.list.d/ludo-web-src.sources
  if [ ! -f "$list" ]; then
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" "$suite" | $SUDO tee "$list" >/dev/null
    $SUDO apt-get update -qq
  fi
  mkdir -p "$SRC"
  for p in "${SOURCE_PACKAGES[@]}"; do
    if ! ls -d "$SRC/$p"-[0-9]* >/dev/null 2>&1; then
      echo "web: fetching the source of $p"
      (cd "$SRC" && apt-get source -qq "$p" >/dev/null 2>&1) ||
        { echo "web: cannot fetch the source package $p (are the deb-src lines in $list reachable?)" >&2; exit 1; }
    fi
  done
}

srcdir() { ls -d "$SRC/$1"-[0-9]* | head -n1; }

# One library, once: the stamp marks a finished install into the prefix.
built() { [ -f "$PREFIX/.done-$1" ]; }
done_() { touch "$PREFIX/.done-$1"; }

EMFLAGS="-O2"
emcmake_build() { # name, source dir, cmake options...
  local name=$1 dir=$2
  shift 2
  echo "web: building $name"
  emcmake cmake -S "$dir" -B "$WORK/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_C_FLAGS="$EMFLAGS" -DCMAKE_CXX_FLAGS="$EMFLAGS" -DBUILD_SHARED_LIBS=OFF "$@" >"$WORK/$name.log" 2>&1 ||
    { tail -30 "$WORK/$name.log"; echo "web: configuring $name failed (log: $WORK/$name.log)" >&2; exit 1; }
  { cmake --build "$WORK/$name" -j "$JOBS" && cmake --install "$WORK/$name"; } >>"$WORK/$name.log" 2>&1 ||
    { tail -30 "$WORK/$name.log"; echo "web: building $name failed (log: $WORK/$name.log)" >&2; exit 1; }
  done_ "$name"
}

web_libraries() {
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$WORK"
  local t0=$SECONDS

  # zlib's CMake wants a file the Debian tarball drops; its configure works, in a copy
  if ! built zlib; then
    echo "web: building zlib"
    rm -rf "$WORK/zlib" && cp -a "$(srcdir zlib)" "$WORK/zlib"
    (cd "$WORK/zlib" && CFLAGS="$EMFLAGS" emconfigure ./configure --static --prefix="$PREFIX" &&
      emmake make -j "$JOBS" libz.a && emmake make install) >"$WORK/zlib.log" 2>&1 ||
      { tail -30 "$WORK/zlib.log"; exit 1; }
    done_ zlib
  fi
  built libpng || emcmake_build libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$PREFIX" -DM_LIBRARY=
  # freetype must use our zlib, else two copies of inflate meet at the link
  built freetype || emcmake_build freetype "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$PREFIX"
  built harfbuzz || emcmake_build harfbuzz "$(srcdir harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
  built sdl2 || emcmake_build sdl2 "$(srcdir libsdl2)" -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  built sdl2-image || emcmake_build sdl2-image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  built sdl2-ttf || emcmake_build sdl2-ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -Dharfbuzz_DIR="$PREFIX/lib/cmake/harfbuzz" \
    -DHARFBUZZ_INCLUDE_DIR="$PREFIX/include/harfbuzz" -DHARFBUZZ_LIBRARY="$PREFIX/lib/libharfbuzz.a"
  # SQLite: the amalgamation, made with the host's tools, compiled single-threaded
  if ! built sqlite; then
    echo "web: building sqlite"
    rm -rf "$WORK/sqlite" && cp -a "$(srcdir sqlite3)" "$WORK/sqlite"
    (cd "$WORK/sqlite" && ./configure --disable-tcl >/dev/null && make sqlite3.c &&
      emcc $EMFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
      emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$PREFIX/include/") \
      >"$WORK/sqlite.log" 2>&1 || { tail -30 "$WORK/sqlite.log"; exit 1; }
    done_ sqlite
  fi
  built fmt || emcmake_build fmt "$(srcdir fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF
  built spdlog || emcmake_build spdlog "$(srcdir spdlog)" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
    -DSPDLOG_BUILD_TESTS=OFF -Dfmt_DIR="$PREFIX/lib/cmake/fmt"
  # header-only libraries: Debian's own headers, installed by scripts/setup.sh
  if ! built headers; then
    cp -a /usr/include/msgpack.hpp /usr/include/msgpack /usr/include/nlohmann /usr/include/CLI "$PREFIX/include/"
    done_ headers
  fi
  # the Ogg Vorbis decoder: one header of Debian's libstb-dev
  if ! built stb; then
    mkdir -p "$PREFIX/include/stb" && cp -a /usr/include/stb/stb_vorbis.h "$PREFIX/include/stb/"
    done_ stb
  fi
  if [ $((SECONDS - t0)) -gt 1 ]; then echo "web: libraries built in $((SECONDS - t0)) s"; fi
}

web_setup() {
  bash scripts/setup.sh  # emscripten, Chromium and the tools for source packages too
  # Debian's emscripten runs its tools with node; they need Debian's node modules
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
  web_sources
  web_libraries
}

# The pictures and tables as a native build stages them (the sounds are made
# by a host tool), plus the fonts, which a page cannot find on the system: cut
# to the letters the game shows (scripts/web_fonts.py).
FONTS=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf /usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf)
WEB_ASSETS="$ROOT/build/web-assets"
WEB_ICONS="$ROOT/build/web-icons"  # the app's icons, drawn from the game's board
WEB_FONTS="$ROOT/build/web-fonts"
web_fonts() {
  # a font that comes out the same keeps its file and time, so the page is not repacked
  rm -rf "$WEB_FONTS.new"
  python3 scripts/web_fonts.py "$WEB_FONTS.new" "${FONTS[@]}"
  mkdir -p "$WEB_FONTS"
  for f in "$WEB_FONTS.new"/*.ttf; do
    cmp -s "$f" "$WEB_FONTS/${f##*/}" || cp "$f" "$WEB_FONTS/"
  done
  for f in "$WEB_FONTS"/*.ttf; do [ -e "$WEB_FONTS.new/${f##*/}" ] || rm -f "$f"; done
  rm -rf "$WEB_FONTS.new"
  cp -p "$WEB_FONTS"/*.ttf "$WEB_ASSETS/fonts/"
}
web_assets() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$JOBS" --target ludo_assets ludo_sounds ludo_web_icons >/dev/null
  rm -rf "$WEB_ASSETS" && mkdir -p "$WEB_ASSETS/fonts"
  # the game's own files only: the staging folder is also a build folder (CMakeFiles,
  # cmake_install.cmake); their times kept, so that an unchanged file does not repack the page
  (cd build/release/assets && find . -type f -not -path './CMakeFiles/*' -not -name '*.cmake' \
    -exec cp -p --parents {} "$WEB_ASSETS/" \;)
  web_fonts
  rm -rf "$WEB_ICONS" && cp -a build/release/web-icons "$WEB_ICONS"
}

web_game() {
  export LUDO_WEB_PREFIX="$PREFIX"
  cmake --preset web -DLUDO_WEB_PREFIX="$PREFIX" -DLUDO_WEB_ASSETS="$WEB_ASSETS" -DLUDO_WEB_ICONS="$WEB_ICONS" >/dev/null
  cmake --build --preset web -j "$JOBS" --target ludo_web_app web_browser_peer
  echo "web: the page is in $ROOT/build/web/app (index.html, its script, wasm and data, page/, icons/, the manifest and sw.js)"
}

web_setup
if [ "$MODE" = "--deps" ]; then exit 0; fi
web_assets
web_game
if [ "$MODE" = "--build" ]; then exit 0; fi

shown=$BIND
if [ "$BIND" = "0.0.0.0" ]; then shown=$(hostname -I 2>/dev/null | awk '{print $1}'); fi
echo "web: serving the game at http://${shown:-127.0.0.1}:$PORT/ (add ?server=HOST:PORT for another rooms service; Ctrl-C stops)"
exec python3 scripts/web_serve.py --bind "$BIND" --port "$PORT" "$ROOT/build/web/app"
