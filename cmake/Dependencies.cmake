# Every third-party package the project uses, found in one place. The set-up
# script installs them all from Debian's registry.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(Threads REQUIRED)

if(LUDO_BUILD_FUZZ)
  find_package(msgpack REQUIRED)
  find_package(Boost REQUIRED)
  return()
endif()

find_package(SQLite3 REQUIRED)            # SQLite::SQLite3
find_package(nlohmann_json REQUIRED)      # nlohmann_json::nlohmann_json
find_package(CLI11 REQUIRED)              # CLI11::CLI11
find_package(spdlog REQUIRED)             # spdlog::spdlog
find_package(fmt REQUIRED)                # fmt::fmt
find_package(Boost REQUIRED)              # Boost::headers (Beast, Asio)
find_package(msgpack REQUIRED)            # msgpackc-cxx (config lives in cmake/msgpackc-cxx)
find_package(CURL REQUIRED)               # CURL::libcurl
find_package(PNG REQUIRED)                # PNG::PNG
find_package(OpenAL REQUIRED)             # OpenAL::OpenAL
# the sounds are Ogg Vorbis: the sound generator encodes them with libvorbis (the game decodes
# them with stb_vorbis, a header of libstb-dev)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUDO_VORBISENC REQUIRED IMPORTED_TARGET GLOBAL vorbisenc vorbis ogg)
add_library(Vorbis::vorbisenc ALIAS PkgConfig::LUDO_VORBISENC)
if(LUDO_BUILD_SDL)
  find_package(SDL2 REQUIRED)             # SDL2::SDL2
  find_package(SDL2_image REQUIRED)       # no version: its version file is broken here
  find_package(SDL2_ttf REQUIRED)
endif()
if(LUDO_BUILD_TESTS)
  find_package(GTest REQUIRED)            # GTest::gtest_main, GTest::gmock
  include(GoogleTest)
endif()
if(LUDO_BUILD_BENCH)
  find_package(benchmark REQUIRED)        # benchmark::benchmark
endif()
