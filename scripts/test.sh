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
exit $status
