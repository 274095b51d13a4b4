#!/usr/bin/env bash
# Time from process start to the first mapped window, and resident memory at
# that moment, for programs run side by side under a private Xvfb. The first
# program is the floor (e.g. the bare_window built beside this script); the
# others are reported against it.
#
#   bench/startup/measure_startup.sh [-n RUNS] [-t FIRST_MAP] FLOOR COMMAND...
#
# FLOOR and each COMMAND are a program path, or a shell command line that
# ends by exec'ing the program (so the measured process is the program):
#   bench/startup/measure_startup.sh build/bench/bare_window build/selvan/selvan \
#       'cd build/zimbro && exec ./zimbro'
# RUNS (default 15) rounds are taken after one warm-up round, the programs
# interleaved in each round; medians are shown. FIRST_MAP defaults to
# ${BUILD_DIR:-build}/bench/first_map.
set -euo pipefail

usage() {
    sed -n '2,17p' "$0" >&2
    exit 2
}

runs=15
first_map="${BUILD_DIR:-build}/bench/first_map"
while getopts n:t: option; do
    case $option in
        n) runs=$OPTARG ;;
        t) first_map=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
[ -x "$first_map" ] || { echo "no $first_map: build the bench targets first" >&2; exit 2; }

work=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
# A desktop session has one; without it Qt warns on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

measure() { # index command
    local sample
    if [ -x "$2" ]; then
        sample=$("$first_map" "$2")
    else
        sample=$("$first_map" sh -c "$2")
    fi
    echo "$sample" >>"$work/samples.$1"
}

for round in $(seq 0 "$runs"); do
    index=0
    for command in "$@"; do
        if [ "$round" -eq 0 ]; then
            measure warmup "$command"
        else
            measure $index "$command"
        fi
        index=$((index + 1))
    done
done

median() { # column file
    sort -n -k"$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-44s %12s %10s %10s %10s\n' program "start ms" "RSS MB" "vs floor" "RSS extra"
index=0
for command in "$@"; do
    ms=$(median 1 "$work/samples.$index")
    kb=$(median 2 "$work/samples.$index")
    if [ $index -eq 0 ]; then floor_ms=$ms; floor_kb=$kb; fi
    awk -v name="$command" -v ms="$ms" -v kb="$kb" -v fms="$floor_ms" -v fkb="$floor_kb" 'BEGIN {
        printf "%-44s %12.1f %10.1f %9.2fx %+9.1f\n", name, ms, kb / 1024, ms / fms, (kb - fkb) / 1024 }'
    index=$((index + 1))
done
