#!/bin/sh
# Installs, with Debian's apt-get, what building sotra needs (a C++ compiler,
# CMake and make) and, with --tests, also what its tests need: GoogleTest,
# gnuplot for the tests that draw with it, and GSL for the accuracy test.
# --coverage adds gcovr to the tests' needs (tools/coverage.sh), --fuzzers
# adds clang with its fuzzing and sanitizer runtimes and AFL++
# (tools/fuzz_reader.sh, tools/fuzz_program.sh). Only what is missing is
# installed. As root apt-get runs directly, otherwise through sudo.
#   sh tools/install_dependencies.sh [--tests | --coverage | --fuzzers]
set -eu

packages="g++ cmake make"
case "${1-}" in
    "") ;;
    --tests) packages="$packages libgtest-dev gnuplot-nox libgsl-dev" ;;
    --coverage) packages="$packages libgtest-dev gnuplot-nox libgsl-dev gcovr" ;;
    --fuzzers) packages="$packages clang libclang-rt-dev afl++" ;;
    *) echo "usage: sh tools/install_dependencies.sh [--tests | --coverage | --fuzzers]" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
    case "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2> /dev/null)" in
        installed) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo > /dev/null 2>&1; then
    as_root="sudo"
else
    echo "install_dependencies: to install$missing, run this as root or install sudo" >&2
    exit 1
fi
echo "install_dependencies: installing$missing"
# Standard input is left alone: it may hold the answers for the program
# started after this script.
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q < /dev/null
# shellcheck disable=SC2086 # one word per package
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing < /dev/null
