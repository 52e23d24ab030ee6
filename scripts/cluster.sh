#!/usr/bin/env bash
# A try-out cluster on one machine: sets the machine up, builds the release
# server, starts a private redis-server (nothing kept on disk) and three
# ludo-server nodes joined through it, prints where each listens, and stops
# them all on Ctrl-C. Ports are free ones, taken at start and printed: Redis
# on one, each node's rooms service on another with its chat service one
# above (where the game looks for it). LUDO_CLUSTER_REDIS_PORT and
# LUDO_CLUSTER_ROOMS_PORT (node N then on that + 10(N-1)) fix them instead.
# Extra arguments go to every node (for example --log-level debug).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ludo-server

# Whether something on this machine listens on port $1 (a connect that is not refused).
listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
# A port from 20000 up with $1 ports from it that nobody listens on, starting at a random place.
free_ports() {
  local span=$1 port tries offset
  for tries in $(seq 200); do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    for offset in $(seq 0 $((span - 1))); do
      listening $((port + offset)) && continue 2
    done
    echo "$port"
    return 0
  done
  echo "cluster: found no free port after $tries tries" >&2
  return 1
}

redis_port="${LUDO_CLUSTER_REDIS_PORT:-$(free_ports 1)}"
taken=" $redis_port "
rooms_ports=()
for n in 1 2 3; do
  if [[ -n "${LUDO_CLUSTER_ROOMS_PORT:-}" ]]; then
    port=$((LUDO_CLUSTER_ROOMS_PORT + 10 * (n - 1)))
  else
    # nothing listens there yet, so a port given to another node is passed over here
    port="$(free_ports 2)"
    while [[ "$taken" == *" $port "* || "$taken" == *" $((port + 1)) "* ]]; do port="$(free_ports 2)"; done
  fi
  rooms_ports+=("$port")
  taken+="$port $((port + 1)) "
done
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
  rooms=${rooms_ports[n - 1]}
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
servers="127.0.0.1:${rooms_ports[0]},127.0.0.1:${rooms_ports[1]},127.0.0.1:${rooms_ports[2]}"
echo "cluster: Redis on 127.0.0.1:$redis_port"
echo "cluster: point games at the nodes (the next is tried when one does not answer; the game is"
echo "cluster: built by: cmake --build --preset release --target ludo):"
echo "cluster:   ./build/release/app/ludo --server $servers"
echo "cluster: Ctrl-C stops everything."
wait
