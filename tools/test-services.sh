#!/usr/bin/env bash
# Starts (or stops) a private PostgreSQL and a private Redis for the tests and prints the variables
# that point the tests at them:  eval "$(tools/test-services.sh start)"  ...  tools/test-services.sh stop
# Redis keeps nothing on disk and listens on a private TCP port of 127.0.0.1 (LUDO_TEST_REDIS).
# The cluster lives under build/test-services/, listens on a Unix socket there and on a private
# TCP port of 127.0.0.1, and runs as an unprivileged user (initdb refuses root). When no
# PostgreSQL can be started, nothing is printed and the PostgreSQL tests skip themselves.
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
root=$(pwd)
dir="$root/build/test-services"
data="$dir/pg"
port=${LUDO_TEST_PG_PORT:-}

# A port of 127.0.0.1 nobody listens on, so runs in several checkouts do not collide. The range
# lies below the kernel's ephemeral ports, which many client connections on this machine may hold.
free_port() {
    local p
    for p in $(seq $((25430 + ${1:-1} * 2)) 25499); do
        (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo "$p"; return 0; }
    done
    return 1
}

# Outside CI the PostgreSQL tests skip when no server can start; in CI that is a failure.
give_up() {
    echo "test-services: $1" >&2
    [ -n "${CI:-}" ] && echo "exit 1"
    return 0
}

pgbin() {
    local d
    for d in /usr/lib/postgresql/*/bin; do
        [ -x "$d/initdb" ] && { echo "$d"; return 0; }
    done
    command -v initdb >/dev/null 2>&1 && { dirname "$(command -v initdb)"; return 0; }
    return 1
}

# Runs a command as the cluster's owner: ourselves, or the postgres user when we are root.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        if command -v runuser >/dev/null 2>&1; then runuser -u postgres -- "$@"; else su postgres -s /bin/sh -c "$(printf '%q ' "$@")"; fi
    else
        "$@"
    fi
}

start() {
    local bin
    bin=$(pgbin) || { give_up "PostgreSQL is not installed; its tests will skip"; return 0; }
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        id postgres >/dev/null 2>&1 || { give_up "no postgres user; PostgreSQL tests will skip"; return 0; }
        chown postgres "$dir"
        # The postgres user may not be able to reach a checkout under a private home folder.
        if ! runuser -u postgres -- test -w "$dir" 2>/dev/null; then
            dir="/tmp/ludo-test-services"
            data="$dir/pg"
            mkdir -p "$dir" && chown postgres "$dir"
            echo "$dir" >"$root/build/test-services.location"
        fi
    fi
    if [ ! -f "$data/PG_VERSION" ]; then
        as_owner "$bin/initdb" -D "$data" -U postgres -A trust --no-sync >"$dir/initdb.log" 2>&1 || {
            give_up "initdb failed (see $dir/initdb.log); PostgreSQL tests will skip"
            return 0
        }
    fi
    if as_owner "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
        port=$(sed -n '4p' "$data/postmaster.pid" 2>/dev/null)
    else
        # Another checkout's cluster may take a port between the check and the start: try the
        # next free one a few times.
        local attempt started=""
        for attempt in 1 2 3 4 5; do
            [ -n "$port" ] || port=$(free_port "$attempt") || break
            if as_owner "$bin/pg_ctl" -D "$data" -l "$dir/postgres.log" -w -t 30 \
                -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=on -c max_connections=200" \
                start >/dev/null 2>&1; then
                started=1
                break
            fi
            [ -n "${LUDO_TEST_PG_PORT:-}" ] && break
            port=""
        done
        if [ -z "$started" ]; then
            give_up "PostgreSQL did not start (see $dir/postgres.log); its tests will skip"
            return 0
        fi
    fi
    echo "export LUDO_TEST_PG=postgresql://postgres@127.0.0.1:$port/postgres"
}

# The private Redis: in memory only, on a free port of 127.0.0.1, its pid under build/.
start_redis() {
    local rdir="$root/build/test-services" rport attempt
    command -v redis-server >/dev/null 2>&1 || { give_up "redis-server is not installed; its tests will skip"; return 0; }
    mkdir -p "$rdir"
    if [ -f "$rdir/redis.pid" ] && kill -0 "$(cat "$rdir/redis.pid")" 2>/dev/null && [ -f "$rdir/redis.port" ]; then
        echo "export LUDO_TEST_REDIS=redis://127.0.0.1:$(cat "$rdir/redis.port")"
        return 0
    fi
    for attempt in 1 2 3 4 5; do
        rport=${LUDO_TEST_REDIS_PORT:-$(free_port $((attempt + 20)))} || break
        if redis-server --bind 127.0.0.1 --port "$rport" --save "" --appendonly no --daemonize yes \
            --pidfile "$rdir/redis.pid" --logfile "$rdir/redis.log" --dir "$rdir" >/dev/null 2>&1; then
            for _ in $(seq 50); do
                (exec 3<>/dev/tcp/127.0.0.1/$rport) 2>/dev/null && { echo "$rport" >"$rdir/redis.port"; break 2; }
                sleep 0.1
            done
        fi
        rport=""
        [ -n "${LUDO_TEST_REDIS_PORT:-}" ] && break
    done
    [ -n "$rport" ] || { give_up "Redis did not start (see $rdir/redis.log); its tests will skip"; return 0; }
    echo "export LUDO_TEST_REDIS=redis://127.0.0.1:$rport"
}

stop_redis() {
    local rdir="$root/build/test-services"
    [ -f "$rdir/redis.pid" ] || return 0
    kill "$(cat "$rdir/redis.pid")" 2>/dev/null || true
    rm -f "$rdir/redis.pid" "$rdir/redis.port"
}

stop() {
    stop_redis
    local bin
    bin=$(pgbin) || return 0
    if [ -f "$root/build/test-services.location" ]; then
        dir=$(cat "$root/build/test-services.location")
        data="$dir/pg"
    fi
    [ -f "$data/PG_VERSION" ] || return 0
    as_owner "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
}

# A PostgreSQL of one test's own, which that test may restart without disturbing the others:
#   tools/test-services.sh pg-start NAME | pg-restart NAME | pg-stop NAME
private_pg() {
    local bin
    bin=$(pgbin) || { echo "test-services: PostgreSQL is not installed" >&2; return 1; }
    dir="/tmp/ludo-pg-$2"
    data="$dir/pg"
    port=""
    case "$1" in
        pg-start)
            mkdir -p "$dir"
            [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
            start
            ;;
        pg-restart) as_owner "$bin/pg_ctl" -D "$data" -m fast -w -t 30 restart >/dev/null 2>&1 ;;
        pg-stop)
            as_owner "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
            rm -rf "$dir"
            ;;
    esac
}

case "${1:-}" in
    start) start; start_redis ;;
    pg-start|pg-restart|pg-stop) [ -n "${2:-}" ] || { echo "usage: tools/test-services.sh $1 NAME" >&2; exit 2; }; private_pg "$1" "$2" ;;
    stop) stop ;;
    *) echo "usage: tools/test-services.sh start|stop|pg-start NAME|pg-restart NAME|pg-stop NAME" >&2; exit 2 ;;
esac
