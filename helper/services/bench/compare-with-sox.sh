#!/usr/bin/env bash
# Runs the capture conversion two ways on one core and prints each as a multiple of real time:
# the chunk benchmark (48 kHz stereo float32 buffers to 16 kHz mono 16-bit, left channel, no
# dither, with level and base64), and the sox command-line tool doing the same conversion with
# the same filter (high quality, 91.3 % band, linear phase) on ten minutes of the same format.
# Usage: compare-with-sox.sh [path to brimlet_audio_bench] [core]
set -euo pipefail
bench=${1:-build/release/helper/services/brimlet_audio_bench}
core=${2:-2}
seconds=600
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

raw48k=(-t raw -r 48000 -c 2 -b 32 -e floating-point)
sox -n "${raw48k[@]}" "$work/in.raw" synth "$seconds" sine 220 sine 330 vol 0.2

cpu=$( { /usr/bin/time -f '%U %S' taskset -c "$core" \
  sox "${raw48k[@]}" "$work/in.raw" -t raw -r 16000 -c 1 -b 16 -e signed-integer -D "$work/out.raw" \
  remix 1 rate -h -b 91.3 16000 ; } 2>&1 | tail -n 1)
soxTimes=$(awk -v s="$seconds" -v cpu="$cpu" 'BEGIN { split(cpu, t, " "); printf "%.0f", s / (t[1] + t[2]) }')

ours=$(taskset -c "$core" "$bench" --benchmark_filter='convertAndEncodeBuffer/4800' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median/ { v = $NF; gsub(/"/, "", v); printf "%.0f", v }')

echo "sox rate -h, one core:              ${soxTimes}x real time"
echo "chunk conversion + level + base64:  ${ours}x real time"
awk -v a="$ours" -v b="$soxTimes" 'BEGIN { printf "ratio (ours / sox):                 %.2f\n", a / b }'
