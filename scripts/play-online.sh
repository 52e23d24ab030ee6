#!/usr/bin/env bash
# Online Ludo on one machine: sets the machine up, builds the release game and
# server, starts ludo-server on free ports and two game windows side by side,
# each with its own profile and player name, pointed at it, and stops the
# server once both windows are closed. Extra arguments go to both games (for
# example --online-grace 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ludo ludo-server

profiles="${XDG_DATA_HOME:-$HOME/.local/share}/ludo-play-online"
mkdir -p "$profiles/first" "$profiles/second"
ready="$(mktemp)"
server_pid=""
stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$ready"
}
trap stop_server EXIT
trap 'exit 130' INT TERM

./build/release/server/ludo-server --rooms-port 0 --chat-port 0 >"$ready" &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^ludo-server ready' "$ready" && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
# "ludo-server ready: rooms 127.0.0.1:PORT chat 127.0.0.1:PORT"
line="$(grep '^ludo-server ready' "$ready" || true)"
if [[ -z "$line" ]]; then
  echo "play-online: ludo-server did not start (see its messages above)" >&2
  exit 1
fi
rooms="$(sed -E 's/.*rooms ([^ ]+) chat.*/\1/' <<<"$line")"
chat="${line##*:}"
echo "play-online: ludo-server on $rooms (chat port $chat); profiles in $profiles"

# The stored player name of a profile (empty before its first start), through the console.
name_of() {
  printf 'pref get userID\n' | ./build/release/app/ludo --headless --profile "$1" 2>/dev/null |
    sed -n 's/.*"value":"\([^"]*\)".*/\1/p'
}
# Profiles made by a build that drew the same guest name everywhere may share one: the second
# then starts as a new guest, whose name is drawn afresh.
first_name="$(name_of "$profiles/first")"
if [[ -n "$first_name" && "$first_name" == "$(name_of "$profiles/second")" ]]; then
  echo "play-online: both profiles were called $first_name; the second window starts as a new guest"
  printf 'pref delete userID\n' | ./build/release/app/ludo --headless --profile "$profiles/second" >/dev/null 2>&1
fi

# side by side: the phone-shaped windows are 540 points wide
./build/release/app/ludo --profile "$profiles/first" --server "$rooms" --chat-port "$chat" --position 40 40 "$@" &
first=$!
./build/release/app/ludo --profile "$profiles/second" --server "$rooms" --chat-port "$chat" --position 620 40 "$@" &
second=$!
wait "$first" || true
wait "$second" || true
