#!/bin/sh
# Installs the build into a fresh prefix and checks what a user gets of
# sotra-theta: the command and its manual page, and the copper example
# turned into theta(T) by the installed sotra-theta and read back by the
# installed sotra into the same SOTRA.DAT.
#   theta_install_test.sh CMAKE BUILD_DIR SOURCE_DIR
# or, for what is installed already (a package: - /usr .):
#   theta_install_test.sh - PREFIX SOURCE_DIR
set -eu
cmake=$1
build=$2
source=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "theta_install_test: $*" >&2; exit 1; }

if [ "$cmake" = - ]; then
    prefix=$build
else
    prefix=$work/prefix
    "$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed"
fi
bin=$prefix/bin
[ -x "$bin/sotra-theta" ] || fail "bin/sotra-theta missing or not executable"
page=$prefix/share/man/man1/sotra-theta.1
# A package installs its manual pages compressed.
if [ ! -f "$page" ] && [ -f "$page.gz" ]; then
    gzip -dc "$page.gz" > "$work/sotra-theta.1"
    page=$work/sotra-theta.1
fi
[ -f "$page" ] || fail "share/man/man1/sotra-theta.1 missing"
if command -v groff > /dev/null 2>&1; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
fi
"$bin/sotra-theta" --version | grep -q '^sotra-theta [0-9][0-9.]*$' || fail "--version: $("$bin/sotra-theta" --version)"

# The copper example, run where the plotter is not found (the run ends as
# always), then turned back and run again on the result.
mkdir "$work/run" "$work/nobin"
cp "$source/examples/theta_copper.dat" "$source/examples/theta_copper.answers" "$work/run/"
cd "$work/run"
PATH="$work/nobin" "$bin/sotra" < theta_copper.answers > /dev/null 2>&1 || fail "sotra on the copper example failed"
mv SOTRA.DAT copper.dat
"$bin/sotra-theta" 1 copper.dat > copper_theta.dat 2> theta.err || fail "sotra-theta failed: $(cat theta.err)"
[ ! -s theta.err ] || fail "sotra-theta wrote to standard error: $(cat theta.err)"
[ "$(wc -l < copper_theta.dat)" -eq 61 ] || fail "expected a heading and 60 points, got $(wc -l < copper_theta.dat) lines"
printf '5 5 300\n1 0\ncopper_theta.dat\n' | PATH="$work/nobin" "$bin/sotra" > /dev/null 2>&1 || fail "sotra on the theta file failed"
cmp -s SOTRA.DAT copper.dat || fail "SOTRA.DAT from the theta file differs from the copper run's"
echo "theta_install_test: ok"
