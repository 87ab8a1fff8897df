#!/usr/bin/env bash
# Breaks a running two-node cluster on purpose while ludo-load plays matches on it, and shows
# what the players saw (docs/scale-out.md says what should happen). Each drill starts its own
# nodes (release build), a private PostgreSQL and a private Redis, and stops them after.
#   tools/fault-drill.sh kill        kill -9 node 1 halfway through
#   tools/fault-drill.sh redis       restart Redis halfway through
#   tools/fault-drill.sh postgres    restart PostgreSQL halfway through
#   tools/fault-drill.sh freeze      stop node 1 (SIGSTOP) for 8 s halfway through
#   tools/fault-drill.sh partition   cut node 1 off from Redis (nftables) for 8 s; needs root: the
#                                    whole drill runs in a network namespace of its own
# Options after the drill's name go to ludo-load (default: 400 players for 40 s, moves every 1-3 s).
# The load's report has a line every 2 s: look at the deliveries, errors, lost and doubles
# around the fault. ludo-load counts a lost move only where the protocol delivered it out of
# order; members whose room died are told (their socket closes) and play on in a new room.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
drill=${1:-}
[ -n "$drill" ] && shift || { sed -n '2,14p' "$0"; exit 2; }
if [ "$drill" = partition ] && [ -z "${LUDO_DRILL_INSIDE:-}" ]; then
    [ "$(id -u)" -eq 0 ] && command -v nft >/dev/null || { echo "fault-drill: partition needs root and nft" >&2; exit 1; }
    exec unshare -n env LUDO_DRILL_INSIDE=1 "$0" partition "$@"
fi
[ -n "${LUDO_DRILL_INSIDE:-}" ] && ip link set lo up

bin=build/release
[ -x $bin/server/app/ludo-server ] && [ -x $bin/bench/ludo-load ] || {
    cmake --preset release >/dev/null && cmake --build $bin -j "${LUDO_JOBS:-4}" --target ludo-server ludo-load >/dev/null
}
run=$(mktemp -d /tmp/ludo-drill.XXXXXX)
name="drill$$"
pids=()
redis_pid=""
cleanup() {
    set +e
    [ -n "${LUDO_DRILL_INSIDE:-}" ] && nft delete table inet drill 2>/dev/null
    for p in "${pids[@]}" $redis_pid; do
        kill -CONT "$p" 2>/dev/null
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    tools/test-services.sh pg-stop "$name" >/dev/null 2>&1
}
trap cleanup EXIT

pg=$(tools/test-services.sh pg-start "$name" | sed -n 's/^export LUDO_TEST_PG=//p')
[ -n "$pg" ] || { echo "fault-drill: PostgreSQL did not start" >&2; exit 1; }
rport=$(( (RANDOM % 2000) + 26000 ))
start_redis() {
    redis-server --bind 127.0.0.1 127.0.0.2 --port "$rport" --save "" --appendonly no --loglevel warning \
        >"$run/redis.log" 2>&1 &
    redis_pid=$!
    for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$rport) 2>/dev/null && return 0; sleep 0.1; done
    echo "fault-drill: Redis did not start" >&2
    exit 1
}
start_redis
open=(--log-level warn --http-rate 0 --login-rate 0 --account-rate 0 --ws-rate 0 --push-rate 0 --push-target-rate 0
      --fast-password-hash --hash-queue 100000 --db "$pg" --cluster "$name")
servers=()
for n in 1 2; do
    # Node 1 reaches Redis at 127.0.0.2, so that the partition cuts it alone.
    host=127.0.0.1
    [ "$n" = 1 ] && host=127.0.0.2
    $bin/server/app/ludo-server --listen 127.0.0.1:0 --redis "redis://$host:$rport" --node-id "$n" "${open[@]}" \
        >"$run/node$n.out" 2>"$run/node$n.log" &
    pids+=($!)
    for _ in $(seq 100); do grep -q listening "$run/node$n.out" 2>/dev/null && break; sleep 0.1; done
    servers+=(--server "127.0.0.1:$(grep -o '127.0.0.1:[0-9]*' "$run/node$n.out" | cut -d: -f2)")
done
echo "fault-drill: nodes ${pids[*]}, Redis $redis_pid on $rport, PostgreSQL $pg, logs in $run" >&2

args=(--clients 400 --duration 40 --min-interval 1 --max-interval 3 --report-every 2 --upload-interval 20)
[ $# -gt 0 ] && args=("$@")
$bin/bench/ludo-load "${servers[@]}" "${args[@]}" &
load=$!
sleep 18
case "$drill" in
    kill) echo "fault-drill: kill -9 node 1" >&2; kill -9 "${pids[0]}" ;;
    redis)
        echo "fault-drill: restarting Redis" >&2
        kill -9 "$redis_pid"; wait "$redis_pid" 2>/dev/null || true; sleep 1; start_redis ;;
    postgres) echo "fault-drill: restarting PostgreSQL" >&2; tools/test-services.sh pg-restart "$name" ;;
    freeze)
        echo "fault-drill: node 1 frozen for 8 s" >&2
        kill -STOP "${pids[0]}"; sleep 8; kill -CONT "${pids[0]}" ;;
    partition)
        echo "fault-drill: node 1 cut off from Redis for 8 s" >&2
        nft add table inet drill
        nft add chain inet drill out '{ type filter hook output priority 0; }'
        nft add rule inet drill out ip daddr 127.0.0.2 tcp dport "$rport" drop
        nft add rule inet drill out ip saddr 127.0.0.2 tcp sport "$rport" drop
        sleep 8
        nft delete table inet drill ;;
    *) echo "fault-drill: unknown drill $drill" >&2; exit 2 ;;
esac
echo "fault-drill: fault over" >&2
wait "$load" || true
grep -hE "warn|error|critical" "$run"/node*.log | grep -v "request failed" | sort | uniq -c | sort -rn | head -12 >&2 || true
