#!/usr/bin/env bash
# Online Ludo on one machine: sets the machine up, builds the release game and
# server, starts ludo-server on free ports and two game windows side by side
# (--players 3 or 4: that many, smaller), each with its own profile and player
# name, pointed at it, and stops the server once every window is closed. Extra
# arguments go to every game (for example --online-grace 5).
set -euo pipefail
cd "$(dirname "$0")/.."

players=2
if [[ "${1:-}" == "--players" ]]; then
  players="${2:-}"
  shift 2 || true
fi
if [[ ! "$players" =~ ^[234]$ ]]; then
  echo "play-online: --players takes 2, 3 or 4" >&2
  exit 2
fi

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ludo ludo-server

profiles="${XDG_DATA_HOME:-$HOME/.local/share}/ludo-play-online"
names=(first second third fourth)
for ((i = 0; i < players; i++)); do mkdir -p "$profiles/${names[i]}"; done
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
# Profiles made by a build that drew the same guest name everywhere may share one: a later one
# then starts as a new guest, whose name is drawn afresh.
taken=()
for ((i = 0; i < players; i++)); do
  profile="$profiles/${names[i]}"
  name="$(name_of "$profile")"
  for other in "${taken[@]}"; do
    if [[ -n "$name" && "$name" == "$other" ]]; then
      echo "play-online: two profiles were called $name; the ${names[i]} window starts as a new guest"
      printf 'pref delete userID\n' | ./build/release/app/ludo --headless --profile "$profile" >/dev/null 2>&1
      name=""
    fi
  done
  taken+=("$name")
done

# side by side: two phone-shaped windows 540 points wide, or three or four smaller ones
width=540
height=960
if ((players > 2)); then
  width=405
  height=720
fi
windows=()
for ((i = 0; i < players; i++)); do
  ./build/release/app/ludo --profile "$profiles/${names[i]}" --server "$rooms" --chat-port "$chat" \
    --width "$width" --height "$height" --position $((40 + i * (width + 20))) 40 "$@" &
  windows+=($!)
done
for window in "${windows[@]}"; do wait "$window" || true; done
