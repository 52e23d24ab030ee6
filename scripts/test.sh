#!/usr/bin/env bash
# Sets up the machine, builds every target with the sanitisers on and runs
# every test; fuzzes the server over real connections; then builds the
# fuzzers with clang and runs them for a short, bounded time. Window tests run under a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export ALSOFT_DRIVERS=null
JOBS="${JOBS:-$(nproc)}"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$JOBS"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset asan -j "$JOBS" || status=$?

# The sanitiser build of ludo-server, assertions kept, fuzzed over real
# connections with its default limits (LUDO_WIRE_FUZZ_SECONDS, default 60).
ASAN_OPTIONS=detect_leaks=1 timeout 300 build/asan/tests/server/server_wire_fuzz || status=$?

if [ -f fuzz/CMakeLists.txt ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  ctest --preset fuzz || status=$?
fi
# The browser build: its libraries are cached outside the build folder (the
# first run builds them, a few minutes), then the page is tested in Chromium.
web_start=$SECONDS
if bash scripts/web.sh --build; then
  echo "web: built in $((SECONDS - web_start)) s"
  node tests/web/browser_test.mjs build/web build/asan || status=$?
else
  echo "web: the browser build failed after $((SECONDS - web_start)) s"
  status=1
fi
exit $status
