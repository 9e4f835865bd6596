#!/bin/sh
# Line and branch coverage of the program's code by the whole test suite.
# Installs what is missing (gcovr among the tests' needs), configures and
# builds the coverage preset (GCC's --coverage, in build-coverage/), runs
# the suite from fresh counters, and prints, with gcovr, the lines and
# branches run in each folder of the programs: platform/, decimal/,
# process/, records/, calc/ and theta/ (sotra-theta). The tools, benchmarks
# and tests themselves are not counted. Branches the compiler adds for
# exceptions and on lines without code of their own are left out.
#
#   tools/coverage.sh [--html DIR]
#
# --html DIR also writes a browsable report, one page per source file with
# every line and branch marked, into DIR. The status is the suite's.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
html=
case "${1-}" in
    "") ;;
    --html) [ $# -eq 2 ] || { echo "usage: tools/coverage.sh [--html DIR]" >&2; exit 2; }
            mkdir -p "$2"; html=$(cd "$2" && pwd) ;;
    *) echo "usage: tools/coverage.sh [--html DIR]" >&2; exit 2 ;;
esac

sh tools/install_dependencies.sh --coverage
build="build-coverage"
cmake --preset coverage
cmake --build --preset coverage
# Fresh counters: counts of an earlier run would add to this one's. Each
# counter file starts empty and writable by everyone, because as root some
# end-to-end tests run the program as user nobody (uid 65534), and it must
# add its counts too (the build must then be within nobody's reach).
find "$build" -name '*.gcda' -delete
find "$build" -name '*.gcno' | while read -r notes; do
    counters=${notes%.gcno}.gcda
    : > "$counters"
    chmod 666 "$counters"
done
probe=$(find "$build" -name '*.gcda' | head -n 1)
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null &&
    ! setpriv --reuid=65534 --regid=65534 --clear-groups test -w "$probe"; then
    echo "coverage: user nobody cannot write $probe: the tests that run the program as nobody will fail" >&2
fi
suite=0
ctest --preset coverage || suite=$?

summary=$build/coverage-summary.json
set -- --root . --object-directory "$build" --filter '(platform|decimal|process|records|calc|theta)/' \
    --exclude-throw-branches --exclude-unreachable-branches -j 2 --json-summary "$summary"
[ -z "$html" ] || set -- "$@" --html-details "$html/index.html"
gcovr "$@"

python3 - "$summary" << 'TABLE'
import json
import sys

folders = ["platform", "decimal", "process", "records", "calc", "theta"]
sums = {folder: [0, 0, 0, 0] for folder in folders + ["total"]}
for entry in json.load(open(sys.argv[1]))["files"]:
    folder = entry["filename"].split("/")[0]
    counts = [entry["line_covered"], entry["line_total"], entry["branch_covered"], entry["branch_total"]]
    for key in (folder, "total"):
        sums[key] = [a + b for a, b in zip(sums[key], counts)]

def share(run, total):
    return f"{run:6d} of {total:6d}  {100.0 * run / total:5.1f}%" if total else f"{0:6d} of {0:6d}     -  "

print(f"{'':10s}  {'lines run':>23s}    {'branches run':>23s}")
for key in folders + ["total"]:
    lines_run, lines, branches_run, branches = sums[key]
    name = key + "/" if key != "total" else key
    print(f"{name:10s}  {share(lines_run, lines)}    {share(branches_run, branches)}")
TABLE
[ -z "$html" ] || echo "coverage: the report per file is $html/index.html"
exit $suite
