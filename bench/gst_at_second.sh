#!/usr/bin/env bash
# Waits with the shell for a wall-clock second, then plays a file with gst-launch-1.0's playbin: the
# plain way a bell could be rung, for comparison with zv.  Usage: gst_at_second.sh <epoch-second> <uri>
set -euo pipefail
target=$1
uri=$2
now=$(date +%s%N)
wait_ns=$((target * 1000000000 - now))
if ((wait_ns > 0)); then
    sleep "$(printf '%d.%09d' $((wait_ns / 1000000000)) $((wait_ns % 1000000000)))"
fi
exec gst-launch-1.0 -q playbin uri="$uri" audio-sink=pulsesink video-sink=fakesink
