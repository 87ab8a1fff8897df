#!/usr/bin/env bash
# Runs ludo-load against release ludo-server nodes started here, each pinned to a core of its own,
# and prints what the load saw (docs/performance.md lists the runs and their figures).
#   tools/load-run.sh [--nodes N] [--cores "3 4"] [--load-cores 6-11] -- <ludo-load options>
# One node runs on SQLite in memory; several share a private PostgreSQL and Redis
# (tools/test-services.sh). The nodes and the load get the open limits a benchmark needs.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
nodes=1 cores="3 4 5 6" load_cores="8-13"
while [ $# -gt 0 ]; do
    case "$1" in
        --nodes) nodes=$2; shift 2 ;;
        --cores) cores=$2; shift 2 ;;
        --load-cores) load_cores=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "usage: tools/load-run.sh [--nodes N] [--cores LIST] [--load-cores RANGE] -- ludo-load options" >&2; exit 2 ;;
    esac
done
bin=build/release
[ -x $bin/server/app/ludo-server ] && [ -x $bin/bench/ludo-load ] || {
    cmake --preset release >/dev/null && cmake --build $bin -j "${LUDO_JOBS:-4}" --target ludo-server ludo-load >/dev/null
}
open=(--log-level warn --http-rate 0 --login-rate 0 --account-rate 0 --ws-rate 0 --push-rate 0 --push-target-rate 0
      --fast-password-hash --max-connections 60000 --max-http-connections 60000 --hash-queue 100000)
# More server settings for a measurement, e.g. LUDO_SERVER_ARGS="--ws-flush-interval 0".
read -r -a more <<<"${LUDO_SERVER_ARGS:-}"
open+=("${more[@]}")
run=$(mktemp -d /tmp/ludo-load.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
db=(--db sqlite::memory:)
if [ "$nodes" -gt 1 ]; then
    eval "$(tools/test-services.sh start)"
    [ -n "${LUDO_TEST_PG:-}" ] && [ -n "${LUDO_TEST_REDIS:-}" ] || { echo "load-run: needs PostgreSQL and Redis" >&2; exit 1; }
    dbname=load_$$
    psql "$LUDO_TEST_PG" -qc "CREATE DATABASE $dbname" >/dev/null
    db=(--db "${LUDO_TEST_PG%/*}/$dbname" --redis "$LUDO_TEST_REDIS" --cluster "load$$")
fi
servers=()
read -r -a core_list <<<"$cores"
for n in $(seq 1 "$nodes"); do
    extra=()
    [ "$nodes" -gt 1 ] && extra=(--node-id "$n")
    taskset -c "${core_list[$((n - 1))]}" $bin/server/app/ludo-server --listen 127.0.0.1:0 "${db[@]}" "${extra[@]}" "${open[@]}" \
        >"$run/node$n.out" 2>"$run/node$n.log" &
    pids+=($!)
    for _ in $(seq 100); do grep -q listening "$run/node$n.out" 2>/dev/null && break; sleep 0.1; done
    servers+=(--server "127.0.0.1:$(grep -o '127.0.0.1:[0-9]*' "$run/node$n.out" | cut -d: -f2)")
done
echo "load-run: $nodes node(s), pids ${pids[*]}, logs in $run" >&2
taskset -c "$load_cores" $bin/bench/ludo-load "${servers[@]}" --memory-pid "${pids[0]}" "$@"
