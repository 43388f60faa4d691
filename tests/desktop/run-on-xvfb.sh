#!/usr/bin/env bash
# Runs a program on its own Xvfb screen, without a window manager or under
# openbox, and stops both afterwards.
#   run-on-xvfb.sh WIDTHxHEIGHT none|openbox program [arguments]
# The display is the first free one from VORNAQUIST_XVFB_DISPLAY (default 20)
# on, among 20.
set -uo pipefail

size=$1 wm=$2
shift 2
first=${VORNAQUIST_XVFB_DISPLAY:-20}

pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
}
trap cleanup EXIT

display=
for ((n = first; n < first + 20; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        pids+=("$xvfb")
        display=:$n
        break
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
done
[[ -n $display ]] || { echo "no free X display from :$first" >&2; exit 1; }
export DISPLAY=$display

case "$wm" in
    none) ;;
    openbox)
        openbox --sm-disable >/dev/null 2>&1 &
        pids+=("$!")
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
            || { echo "openbox did not start" >&2; exit 1; }
        ;;
    *) echo "unknown window manager $wm" >&2; exit 2 ;;
esac

export QT_QPA_PLATFORM=xcb VORNAQUIST_TEST_WM=$wm
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
"$@"
