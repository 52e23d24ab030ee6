#!/usr/bin/env bash
# Sets up the machine, builds the release game and starts it in a window.
# Extra arguments go to the game (for example --headless or --profile DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ludo
exec ./build/release/app/ludo "$@"
