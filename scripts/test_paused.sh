#!/bin/bash
# Runs the test programs whose tests wait on time (timers, repaints, file
# watchers, other processes) as a busy machine runs them: each program is
# stopped and let go again at random moments, SIGSTOP and SIGCONT in turn
# with random spans of up to 120 ms, so that it stands still about half the
# time. Spinning processes on every core do not do this (the scheduler stays
# fair); a test that waits a fixed time for something to happen fails here.
#
#   scripts/test_paused.sh [-q] [-r ROUNDS] [-j JOBS] [-f GTEST_FILTER] [BUILD_DIR]
#
#   -q        quiet: the same programs without pauses, to compare the time
#   -r N      rounds (default 3); the run stops after the first failing round
#   -j N      programs run at once (default 3)
#   -f TEXT   --gtest_filter for every program
#
# The programs: every one with a test labelled gui, and the others whose tests
# wait on a child process or a clock (TIMED below). Each runs whole, in its
# own process group, with its children stopped along with it. The build
# directory (default build/) must be built. Exit code 0 when every round
# passed.
set -u
cd "$(dirname "$0")/.."

TIMED='^(calc_tests|engine_program_tests|platform_tests|xls_tests|tool_hostile_input_tests|tool_save_kill_tests)$'

quiet=0
rounds=3
jobs=3
filter=
while getopts qr:j:f: option; do
    case $option in
    q) quiet=1 ;;
    r) rounds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    f) filter=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build=${1:-build}
export QT_QPA_PLATFORM=offscreen

# Program and working folder of every program that CTest knows, one a line.
list=$(ctest --test-dir "$build" --show-only=json-v1 2>/dev/null | /usr/bin/python3 -c '
import json, os, re, sys
timed = re.compile(sys.argv[1])
seen = {}
for test in json.load(sys.stdin).get("tests", []):
    command = test.get("command") or []
    if not command:
        continue
    program = command[0]
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    labels = props.get("LABELS", [])
    if "fuzz" in labels:
        continue
    if "gui" in labels or timed.match(os.path.basename(program)):
        seen.setdefault(program, props.get("WORKING_DIRECTORY", "."))
for program, folder in sorted(seen.items()):
    print(program + "\t" + folder)
' "$TIMED")
if [ -z "$list" ]; then
    echo "test_paused: no test programs found in $build (is it built?)" >&2
    exit 2
fi

logs=$(mktemp -d "${TMPDIR:-/tmp}/test_paused.XXXXXX")

cleanup() {
    # A program left stopped would stay so for ever.
    local file group
    for file in "$logs"/*.pid; do
        [ -e "$file" ] || continue
        group=$(cat "$file")
        kill -CONT -- "-$group" 2>/dev/null
        kill -TERM -- "-$group" 2>/dev/null
    done
}
trap 'cleanup; exit 130' INT TERM

# A random span of 0-119 ms, as seconds for sleep(1).
span() {
    printf '0.%03d' $((RANDOM % 120))
}

# Milliseconds since a time of date +%s%N.
milliseconds_since() {
    echo $((($(date +%s%N) - $1) / 1000000))
}

# The state letter of a process ("Z" once it has ended); empty when gone.
state() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return
    stat=${stat##*) }
    echo "${stat%% *}"
}

# run_one PROGRAM FOLDER LOG: runs the program, paused unless quiet; writes
# "status seconds" to LOG.result.
run_one() {
    local program=$1 folder=$2 log=$3 start pid status
    start=$(date +%s%N)
    (
        cd "$folder" || exit 2
        if [ -n "$filter" ]; then
            exec setsid "$program" --gtest_filter="$filter"
        else
            exec setsid "$program"
        fi
    ) >"$log" 2>&1 &
    pid=$!
    echo "$pid" >"$log.pid"
    if [ "$quiet" = 0 ]; then
        # setsid made the program the leader of a group of its own (pid = group).
        while :; do
            case $(state "$pid") in
            '' | Z) break ;;
            esac
            sleep "$(span)"
            kill -STOP -- "-$pid" 2>/dev/null || kill -STOP "$pid" 2>/dev/null
            sleep "$(span)"
            kill -CONT -- "-$pid" 2>/dev/null || kill -CONT "$pid" 2>/dev/null
        done
    fi
    wait "$pid"
    status=$?
    rm -f "$log.pid"
    echo "$status $(milliseconds_since "$start")" >"$log.result"
}

failed_round=0
for round in $(seq 1 "$rounds"); do
    round_start=$(date +%s%N)
    running=0
    while IFS=$'\t' read -r program folder; do
        name=$(basename "$program")
        run_one "$program" "$folder" "$logs/$name.$round.log" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
    done <<<"$list"
    wait
    round_ms=$(milliseconds_since "$round_start")

    round_failed=0
    while IFS=$'\t' read -r program folder; do
        name=$(basename "$program")
        log="$logs/$name.$round.log"
        read -r status ms <"$log.result"
        printf 'round %d  %-40s %4d.%d s  %s\n' "$round" "$name" $((ms / 1000)) $((ms % 1000 / 100)) \
            "$([ "$status" = 0 ] && echo passed || echo "FAILED ($status)")"
        if [ "$status" != 0 ]; then
            round_failed=1
            grep -E '^\[  FAILED  \]|Failure|Expected|Which is|Value of|Actual' "$log" | head -40 | sed 's/^/    /'
            echo "    (whole output: $log)"
        fi
    done <<<"$list"
    printf 'round %d  %s, %d.%d s in all\n' "$round" \
        "$([ "$round_failed" = 0 ] && echo passed || echo FAILED)" $((round_ms / 1000)) $((round_ms % 1000 / 100))
    if [ "$round_failed" = 1 ]; then
        failed_round=$round
        break
    fi
done

if [ "$failed_round" = 0 ]; then
    rm -rf "$logs"
    echo "every round of $rounds passed$([ "$quiet" = 1 ] && echo ' (quiet)' || echo ' (paused)')"
    exit 0
fi
echo "kept the logs in $logs"
exit 1
