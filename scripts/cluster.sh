#!/usr/bin/env bash
# A try-out cluster on one machine: sets the machine up, builds the release
# server, starts a private redis-server (nothing kept on disk) and three
# ludo-server nodes joined through it, prints where each listens, and stops
# them all on Ctrl-C. Ports: Redis on LUDO_CLUSTER_REDIS_PORT (6390), node
# N's rooms service on 7440+10(N-1) and its chat service one above.
# Extra arguments go to every node (for example --log-level debug).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ludo-server

redis_port="${LUDO_CLUSTER_REDIS_PORT:-6390}"
logs="$(mktemp -d)"
pids=()
redis_pid=""
stop_all() {
  # The nodes first, so that they take their rooms out of the directory; Redis last.
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [[ -n "$redis_pid" ]]; then
    kill "$redis_pid" 2>/dev/null || true
    wait "$redis_pid" 2>/dev/null || true
  fi
  rm -rf "$logs"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --loglevel warning \
  >"$logs/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 50); do
  redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
  sleep 0.1
done
if ! redis-cli -p "$redis_port" ping >/dev/null 2>&1; then
  echo "cluster: redis-server did not start on port $redis_port:" >&2
  cat "$logs/redis.log" >&2
  exit 1
fi

for n in 1 2 3; do
  rooms=$((7440 + 10 * (n - 1)))
  ./build/release/server/ludo-server --rooms-port "$rooms" --chat-port $((rooms + 1)) \
    --redis "127.0.0.1:$redis_port" --node-id "node$n" --public-address "ws://127.0.0.1:$rooms" "$@" \
    >"$logs/node$n.ready" &
  pids+=($!)
done
for n in 1 2 3; do
  for _ in $(seq 100); do
    grep -q '^ludo-server ready' "$logs/node$n.ready" && break
    sleep 0.1
  done
  if ! grep -q '^ludo-server ready' "$logs/node$n.ready"; then
    echo "cluster: node$n did not start (see its messages above)" >&2
    exit 1
  fi
  echo "cluster: node$n $(sed 's/^ludo-server ready: //' "$logs/node$n.ready")"
done
echo "cluster: Redis on 127.0.0.1:$redis_port; point games at any node (--server 127.0.0.1:7440,"
echo "cluster: :7450 or :7460 with --chat-port one above). Ctrl-C stops everything."
wait
