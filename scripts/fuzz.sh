#!/usr/bin/env bash
# Builds the loader fuzz targets and those of the contact readers (by default the preset fuzz:
# build-fuzz, optimised, clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer;
# the preset asan builds them too, beside the tests), all in one parallel build, and runs each
# one on a copy of its seed corpus for the given number of seconds (default 20), all at the
# same time. Fails when any target finds a crash, a hang, a leak or a broken invariant, and
# prints the reproducer.
#
#   scripts/fuzz.sh [--preset fuzz|asan] [seconds]
#
# Reproducers are kept in build-PRESET/fuzz-findings/<target>/; run one again with
#   build-PRESET/fuzz/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

usage()
{
    echo "usage: scripts/fuzz.sh [--preset fuzz|asan] [seconds]" >&2
    exit 2
}
preset=fuzz
if [[ ${1:-} == --preset ]]; then
    [[ ${2:-} == fuzz || ${2:-} == asan ]] || usage
    preset=$2
    shift 2
fi
seconds=${1:-20}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    usage
fi
build=build-$preset
targets=(fuzz_records fuzz_codes fuzz_info fuzz_catalogue fuzz_defaults fuzz_printer_settings
    fuzz_journal fuzz_recovery fuzz_vcard fuzz_csv)
jobs=$(nproc)

# Ninja, unless the build folder was made with another generator before.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$jobs" --target fuzz_targets

# Inputs larger than the seeds are allowed where the format has a limit past them: more
# than 40 records or pages, a defaults or settings file over 4096 bytes.
max_len() {
    case $1 in
    fuzz_records) echo 16384 ;;
    fuzz_info) echo 12288 ;;
    fuzz_defaults) echo 4200 ;;
    fuzz_printer_settings) echo 4200 ;;
    *) echo 4096 ;;
    esac
}

# Each target's files go to a directory of its own: on tmpfs when there is one, since every
# input makes and removes a directory of files.
shm=""
if [[ -d /dev/shm && -w /dev/shm ]]; then
    shm=/dev/shm
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-fuzz.XXXXXX")
scratch=$(mktemp -d "${shm:-$work}/tessaly-fuzz-root.XXXXXX")
trap 'rm -rf "$work" "$scratch"' EXIT

findings=$build/fuzz-findings
rm -rf "$findings"

run_target() {
    local target=$1
    local dir=$work/$target
    mkdir -p "$dir/corpus" "$dir/artifacts" "$scratch/$target"
    cp fuzz/corpus/"$target"/* "$dir/corpus/"
    local rc=0
    TESSALY_FUZZ_ROOT=$scratch/$target \
        ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build"/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
        -max_len="$(max_len "$target")" -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || rc=$?
    echo "$rc" >"$dir/rc"
}

# All targets run at once, so the run takes the given time however many processors there
# are (on few, each target gets its share of them).
echo "fuzzing ${#targets[@]} targets for ${seconds}s, all at once on $jobs processors"
for target in "${targets[@]}"; do
    run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
    dir=$work/$target
    rc=$(cat "$dir/rc")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
    artifacts=("$dir"/artifacts/*)
    if [[ $rc == 0 && ! -e ${artifacts[0]} ]]; then
        echo "$target: ok, ${runs:-?} inputs"
        continue
    fi
    failed=1
    echo "$target: FAILED (exit $rc)"
    # The report: from the first line that names the fault, else the end of the log.
    first=$(grep -n -m 1 -E 'invariant broken|unexpected file|left over:|==[0-9]+==ERROR|runtime error|ERROR: libFuzzer' \
        "$dir/log" | cut -d: -f1 || true)
    if [[ -n $first ]]; then
        echo "---- report"
        sed -n "${first},$((first + 60))p" "$dir/log"
    else
        echo "---- last lines of the log"
        tail -n 60 "$dir/log"
    fi
    mkdir -p "$findings/$target"
    for artifact in "${artifacts[@]}"; do
        [[ -e $artifact ]] || continue
        cp "$artifact" "$findings/$target/"
        kept=$findings/$target/$(basename "$artifact")
        echo "---- reproducer $kept ($(stat -c %s "$artifact") bytes)"
        head -c 1024 "$artifact" | od -A d -t x1z -v
        if (($(stat -c %s "$artifact") > 1024)); then
            echo "     (the first 1024 bytes)"
        fi
        echo "     run again: $build/fuzz/$target $kept"
    done
done
exit "$failed"
