# The browser build (emscripten): the libraries come from the prefix that
# scripts/web.sh builds from Debian's source packages, so every target the
# desktop build finds with find_package is made here by hand. The prefix is
# searched before emscripten's own sysroot, whose SDL headers are SDL1's.
set(LUDO_WEB_PREFIX "$ENV{LUDO_WEB_PREFIX}" CACHE PATH "libraries built for the browser (scripts/web.sh)")
if(NOT EXISTS "${LUDO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LUDO_WEB_PREFIX (${LUDO_WEB_PREFIX}) holds no browser libraries: run scripts/web.sh")
endif()
set(_inc "${LUDO_WEB_PREFIX}/include")
# -I, not -isystem: emcc's own system folders come first and hold SDL1's headers
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)
set(_lib "${LUDO_WEB_PREFIX}/lib")

function(ludo_web_library name)  # name, include folders, archives or link options...
  cmake_parse_arguments(L "" "" "INCLUDES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(L_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
  endif()
  if(L_LINK)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${L_LINK}")
  endif()
endfunction()

# single-threaded: no -pthread in the browser
ludo_web_library(Threads::Threads)
ludo_web_library(SQLite::SQLite3 INCLUDES ${_inc} LINK ${_lib}/libsqlite3.a)
ludo_web_library(nlohmann_json::nlohmann_json INCLUDES ${_inc})
ludo_web_library(CLI11::CLI11 INCLUDES ${_inc})
ludo_web_library(fmt::fmt INCLUDES ${_inc} LINK ${_lib}/libfmt.a)
ludo_web_library(spdlog::spdlog INCLUDES ${_inc} LINK "${_lib}/libspdlog.a;fmt::fmt")
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS "SPDLOG_COMPILED_LIB;SPDLOG_FMT_EXTERNAL")
ludo_web_library(msgpackc-cxx INCLUDES ${_inc})
set_target_properties(msgpackc-cxx PROPERTIES INTERFACE_COMPILE_DEFINITIONS "MSGPACK_NO_BOOST")
ludo_web_library(PNG::PNG INCLUDES ${_inc} LINK "${_lib}/libpng16.a;${_lib}/libz.a")
ludo_web_library(OpenAL::OpenAL LINK "-lopenal")
ludo_web_library(ludo_web_freetype INCLUDES ${_inc}/freetype2 LINK "${_lib}/libfreetype.a;${_lib}/libz.a")
ludo_web_library(ludo_web_harfbuzz INCLUDES ${_inc}/harfbuzz LINK "${_lib}/libharfbuzz.a;ludo_web_freetype")
ludo_web_library(SDL2::SDL2 INCLUDES ${_inc}/SDL2 LINK ${_lib}/libSDL2.a)
ludo_web_library(SDL2_image::SDL2_image INCLUDES ${_inc}/SDL2
  LINK "${_lib}/libSDL2_image.a;${_lib}/libpng16.a;${_lib}/libz.a;SDL2::SDL2")
ludo_web_library(SDL2_ttf::SDL2_ttf INCLUDES ${_inc}/SDL2
  LINK "${_lib}/libSDL2_ttf.a;ludo_web_harfbuzz;ludo_web_freetype;SDL2::SDL2")

# we throw at the edges; wasm has exceptions off unless asked
add_compile_options(-fexceptions -Wno-unknown-warning-option)
add_link_options(-fexceptions)
