#!/usr/bin/env bash
# Sets up the machine, builds every target with the sanitisers on and runs
# every test; fuzzes the server over real connections; then builds the
# fuzzers with clang and runs them for a short, bounded time, and tests the
# browser build in headless Chromium. Window tests run under a private Xvfb
# display. Every stage has a time limit and says how long it took, so a stuck
# stage fails with its name instead of holding the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export ALSOFT_DRIVERS=null
JOBS="${JOBS:-$(nproc)}"
status=0
timed() { # name, command...: runs it, keeps a failure for the end, says how long it took
  local name=$1 start=$SECONDS
  shift
  if "$@"; then echo "$name: passed in $((SECONDS - start)) s"; else
    echo "$name: FAILED (exit $?) after $((SECONDS - start)) s"
    status=1
  fi
}

cmake --preset asan >/dev/null
timed "asan build" cmake --build --preset asan -j "$JOBS"
# no single test may take more than 10 minutes (ctest's own default is 25)
timed "asan tests" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset asan -j "$JOBS" --timeout 600

# The sanitiser build of ludo-server, assertions kept, fuzzed over real
# connections with its default limits (LUDO_WIRE_FUZZ_SECONDS, default 60).
timed "server wire fuzz" env ASAN_OPTIONS=detect_leaks=1 timeout 300 build/asan/tests/server/server_wire_fuzz

if [ -f fuzz/CMakeLists.txt ]; then
  cmake --preset fuzz >/dev/null
  timed "fuzz build" cmake --build --preset fuzz -j "$JOBS"
  timed "fuzzers" ctest --preset fuzz --timeout 300
fi
# The browser build: its libraries are cached outside the build folder (the
# first run builds them, a few minutes), then the page is tested in Chromium.
web_status=$status
timed "web build" bash scripts/web.sh --build
if [ "$status" -eq "$web_status" ]; then
  timed "web tests" timeout 1500 node tests/web/browser_test.mjs build/web build/asan
fi
exit $status
