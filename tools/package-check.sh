#!/usr/bin/env bash
# Builds the Debian packages, installs them as a user would and checks what each promises: the
# service user, unit and settings; the server answering /healthz and keeping its data across a
# restart; the game's desktop entry and its real art from any folder; removal stopping the
# service. Meant for a fresh, disposable Debian (root), e.g.
#   ../shared/tools/fresh-debian-test.sh . tools/package-check.sh
# Where systemd is not running (a chroot or container), the service is started the way its unit
# starts it: as its user, with its settings file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export DEBIAN_FRONTEND=noninteractive

say() { printf 'package-check: %s\n' "$*"; }
fail() { say "FAILED: $*"; exit 1; }

./dev package
apt-get install -y -q "$root"/build/package/packages/*.deb >/dev/null
say "installed: $(dpkg-query -W -f='${Package} ${Version}, ' ludo ludo-server ludo-sim)"

getent passwd ludo-server >/dev/null || fail "no ludo-server user"
[ -f /usr/lib/systemd/system/ludo-server.service ] || fail "no systemd unit"
[ -f /etc/ludo-server/ludo-server.conf ] || fail "no settings file"
[ "$(stat -c %U /var/lib/ludo-server)" = ludo-server ] || fail "/var/lib/ludo-server is not the service's"
[ -f /usr/share/applications/ludo.desktop ] || fail "no desktop entry"
[ -f /usr/share/icons/hicolor/256x256/apps/ludo.png ] || fail "no icon"
man -w ludo >/dev/null 2>&1 || [ -f /usr/share/man/man6/ludo.6.gz ] || fail "no manual page"

systemd_runs() { [ -d /run/systemd/system ]; }
pidfile=/tmp/ludo-server-check.pid
start_service() {
    if systemd_runs; then
        systemctl start ludo-server
    else
        # shellcheck disable=SC1091
        (set -a; . /etc/ludo-server/ludo-server.conf; set +a
         # shellcheck disable=SC2086
         exec runuser -u ludo-server -- /usr/bin/ludo-server $LUDO_SERVER_OPTIONS) >>/tmp/ludo-server-check.log 2>&1 &
        echo $! >"$pidfile"
    fi
}
stop_service() {
    if systemd_runs; then systemctl stop ludo-server; else kill "$(cat "$pidfile")"; wait "$(cat "$pidfile")" 2>/dev/null || true; fi
}
# One HTTP request to the service; prints the answer's body.
http() {
    local method=$1 target=$2 body=${3:-} auth=${4:-} authline=""
    [ -n "$auth" ] && authline="Authorization: Bearer $auth"$'\r\n'
    exec 3<>/dev/tcp/127.0.0.1/7350 || return 1
    printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n%sContent-Length: %d\r\n\r\n%s' \
        "$method" "$target" "$authline" "${#body}" "$body" >&3
    sed '1,/^\r$/d' <&3
    exec 3<&-
}
wait_healthy() {
    for _ in $(seq 100); do
        [ "$(http GET /healthz 2>/dev/null | tr -d ' \r\n')" = '{"status":"ok"}' ] && return 0
        sleep 0.1
    done
    return 1
}

start_service
wait_healthy || fail "/healthz does not answer after the start (log: /tmp/ludo-server-check.log)"
say "service answers /healthz"
login=$(http POST /v1/auth/guest '{"custom_id":"package-check-device","device_secret":"package-check-secret-0123456789","create":true}')
token=$(printf '%s' "$login" | sed -n 's/.*"session_token": *"\([^"]*\)".*/\1/p')
[ -n "$token" ] || fail "no guest login: $login"
stop_service
start_service
wait_healthy || fail "/healthz does not answer after a restart"
account=$(http GET /v1/account "" "$token")
case "$account" in *'"account_id"'*) say "a restart kept the account and its session" ;; *) fail "data lost over a restart: $account" ;; esac
stop_service

cd /
# Users' PATH holds /usr/games; root's does not.
export PATH="$PATH:/usr/games"
out=$(mktemp -d)
ludo --headless --memory-settings --screenshot "$out/shot.png" --after 6 >/dev/null || fail "ludo could not run from /"
size=$(stat -c %s "$out/shot.png")
# A screen of grey boxes compresses to a few kilobytes; the real art does not.
[ "$size" -gt 100000 ] || fail "the installed game shows no art ($size bytes)"
say "ludo from / drew its real art ($size bytes)"
ludo-sim --games 20 --seed 1 >/dev/null || fail "ludo-sim does not run"

apt-get remove -y -q ludo-server >/dev/null
if systemd_runs; then systemctl is-active --quiet ludo-server && fail "the service still runs after removal"; fi
[ -d /var/lib/ludo-server ] || fail "removal (not purge) lost the data"
apt-get purge -y -q ludo-server >/dev/null
[ -d /var/lib/ludo-server ] && fail "purge left the data behind"
say "all checks passed"
