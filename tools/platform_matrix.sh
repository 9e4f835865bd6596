#!/bin/sh
# The platform matrix: builds sotra and its test suite for other machines
# and other ways of building, and runs the suite for each.
#
#   tools/platform_matrix.sh [platform...]
#
#   i386         32-bit x86, Debian's i686 cross compiler; the tests run on
#                this 64-bit processor as they are, the end-to-end tests a
#                second time with the program under qemu-i386
#   aarch64      64-bit ARM, Debian's cross compiler, all under qemu-aarch64
#                (the processor cannot trap: the flag checks are in use)
#   s390x        IBM Z, big-endian, Debian's cross compiler, under qemu-s390x
#   float-flags  this machine with the flag checks forced on
#   clang        this machine, compiled by Clang
#
# Without arguments, all of them. Each uses the CMake preset of its name
# (build directory build-<platform>). Installs with apt-get, once, whatever
# Debian package the chosen platforms need and dpkg does not list. Prints
# each platform's tally and time, and returns non-zero when any platform's
# build or suite failed.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
all_platforms="i386 aarch64 s390x float-flags clang"
platforms=${*:-$all_platforms}

# ---- What each platform needs -----------------------------------------------
packages_of() {
    case $1 in
        i386) echo g++-i686-linux-gnu libc6-i386 lib32stdc++6 lib32gcc-s1 qemu-user googletest ;;
        aarch64) echo g++-aarch64-linux-gnu qemu-user googletest ;;
        s390x) echo g++-s390x-linux-gnu qemu-user googletest ;;
        float-flags) echo g++ libgtest-dev ;;
        clang) echo clang libgtest-dev ;;
        *) echo "platform_matrix: unknown platform $1 (known: $all_platforms)" >&2; return 2 ;;
    esac
}

missing=""
for platform in $platforms; do
    for package in $(packages_of "$platform"); do
        case " $missing " in *" $package "*) continue ;; esac
        if ! dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
            missing="$missing $package"
        fi
    done
done
if [ -n "$missing" ]; then
    echo "platform_matrix: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update </dev/null
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing </dev/null
fi

# ---- One platform -----------------------------------------------------------
# Builds with the preset and runs the suite; appends "platform result
# tally seconds" to the summary.
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

run_platform() {
    platform=$1
    build_dir=$source_dir/build-$platform
    started=$(date +%s)
    echo "==== $platform: build"
    if ! (cd "$source_dir" && cmake --preset "$platform" >/dev/null && cmake --build --preset "$platform"); then
        echo "$platform build-failed - $(($(date +%s) - started))" >>"$summary"
        return
    fi
    if [ "$platform" = i386 ]; then
        # Without input the program ends at its first answer, with status 1;
        # a program that cannot be started gives another.
        run_status=0
        "$build_dir/sotra" </dev/null >/dev/null 2>&1 || run_status=$?
        if [ $run_status -ne 1 ]; then
            echo "platform_matrix: this machine cannot run 32-bit x86 programs (status $run_status)" >&2
            echo "$platform cannot-run - $(($(date +%s) - started))" >>"$summary"
            return
        fi
    fi
    echo "==== $platform: tests"
    log=$build_dir/platform_matrix.log
    status=0
    (cd "$source_dir" && ctest --preset "$platform" --timeout 600) >"$log" 2>&1 || status=$?
    cat "$log"
    tally=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 of \2 CTest tests failed/p' "$log")
    # The test cases, from the test program's own closing lines (a sharded
    # suite runs many in one CTest test).
    cases=$(grep -h -o -E '^\[  (PASSED|SKIPPED) +\] [0-9]+ test' "$build_dir/Testing/Temporary/LastTest.log" 2>/dev/null |
            awk '$2 == "PASSED" {p += $4} $2 == "SKIPPED" {s += $4} END {printf "%d cases passed, %d skipped", p, s}')
    tally="$tally; $cases"
    result=passed
    [ $status -eq 0 ] || result=FAILED
    echo "$platform $result ${tally:-no-tally} $(($(date +%s) - started))" >>"$summary"
}

for platform in $platforms; do
    packages_of "$platform" >/dev/null
    run_platform "$platform"
done

echo "==== platform matrix (platform, result, tally, seconds to build and test)"
cat "$summary"
awk '$2 != "passed" {failed = 1} END {exit failed}' "$summary"
