#!/usr/bin/env bash
# The LV2 UI in a real LV2 host: Debian's jalv.gtk3 runs the built bundle on a private JACK server
# with the dummy driver, on the virtual display this runs on (tests/with-display). It passes when
# the plug-in instantiates (its JACK ports appear) and its own window shows inside jalv's. Every
# wait has a limit, and whatever it started is stopped again, also when it fails.
#
# Usage: jalv-ui.sh BUNDLE URI
set -u

bundle=$1
uri=$2

say() { printf 'jalv-ui: %s\n' "$*"; }

for tool in jackd jack_wait jack_lsp jalv.gtk3 xwininfo; do
    command -v "$tool" >/dev/null || { say "$tool is missing: run scripts/setup"; exit 1; }
done
[ -f "$bundle/manifest.ttl" ] || { say "no LV2 bundle at $bundle"; exit 1; }
[ -n "${DISPLAY:-}" ] || { say "no display: run it through tests/with-display"; exit 1; }

work=$(mktemp -d)
server="tolve-jalv-$$"
client="tolve-ui-$$"
jackd_pid=""
jalv_pid=""

# Asks politely, then insists after a few seconds.
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

finish() {
    stop "$jalv_pid"
    stop "$jackd_pid"
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

fail() {
    say "$*"
    say "jalv said:"
    sed 's/^/    /' "$work/jalv.log"
    say "jackd said:"
    sed 's/^/    /' "$work/jackd.log"
    exit 1
}

# Polls a check every 0.2 s for at most `seconds`, while jalv runs.
within() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 5))); do
        "$@" && return 0
        kill -0 "$jalv_pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# A private server, so parallel runs and a user's own JACK never meet; no real-time scheduling.
# No client may start a server of its own, which nothing here would stop.
export JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1
: >"$work/jalv.log"
jackd -n "$server" -r -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
timeout 15 jack_wait -s "$server" -w -t 10 >/dev/null 2>&1 || fail "the JACK server did not start"

# Only the build's bundles (LV2_PATH replaces every default folder, ~/.lv2 included), and a home
# of its own so nothing of the user's is read or written.
LV2_PATH=$(dirname "$bundle") HOME="$work" jalv.gtk3 -x --jack-name "$client" "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!

ports() { jack_lsp -s "$server" 2>/dev/null | grep -c "^$client:"; }
has_ports() { [ "$(ports)" -ge 4 ]; }
within 20 has_ports || fail "the plug-in did not instantiate: no JACK ports of $client"

within 10 grep -q "^UI: *$uri:UI" "$work/jalv.log" || fail "jalv did not choose the plug-in's UI"

# jalv's window holds the plug-in's: a window of another X client, since the plug-in's editor
# has a connection of its own to the display. Xvfb gives each client 21 bits of resource ids.
plugin_window() {
    local top="" line id width height
    top=$(xwininfo -root -tree 2>/dev/null | grep -m1 -E '\("jalv\.gtk3" "Jalv\.gtk3"\) +[0-9]{3,}x[0-9]{3,}' | awk '{ print $1 }')
    [ -n "$top" ] || return 1
    while read -r line; do
        id=${line%% *}
        [[ $id == 0x* && $id != "$top" ]] || continue
        (((id >> 21) != (top >> 21))) || continue
        [[ $line =~ \)\ +([0-9]+)x([0-9]+)\+ ]] || continue
        width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
        if ((width >= 100 && height >= 100)); then
            echo "$id ${width}x$height" >"$work/window"
            return 0
        fi
    done < <(xwininfo -tree -id "$top" 2>/dev/null)
    return 1
}
within 20 plugin_window || {
    xwininfo -root -tree >"$work/tree" 2>&1
    say "windows:"
    sed 's/^/    /' "$work/tree"
    fail "the plug-in's window did not appear inside jalv's"
}
kill -0 "$jalv_pid" 2>/dev/null || fail "jalv stopped on its own"

say "plug-in window $(cat "$work/window") inside jalv's, $(ports) JACK ports"
exit 0
