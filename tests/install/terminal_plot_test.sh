#!/bin/sh
# The installed program at a terminal without a display, with the real
# gnuplot: the typical answers typed, then "quit" at gnuplot's prompt. The
# curve and both axis labels must show in the terminal, gnuplot must not
# fall back to its 'unknown' terminal, and the run must end as always.
#   terminal_plot_test.sh CMAKE BUILD_DIR
# Ends with 77 (skipped) when gnuplot is not installed, unless
# SOTRA_REQUIRE_GNUPLOT is set.
set -eu
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "terminal_plot_test: $*" >&2; echo "--- the terminal showed:" >&2; cat "$work/run/screen" >&2; exit 1; }

if [ ! -x /usr/bin/gnuplot ]; then
    [ -z "${SOTRA_REQUIRE_GNUPLOT-}" ] || { echo "terminal_plot_test: /usr/bin/gnuplot is needed" >&2; exit 1; }
    echo "terminal_plot_test: gnuplot is not installed (apt-get install gnuplot-nox): skipped"
    exit 77
fi

"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" || { echo "cmake --install failed" >&2; exit 1; }
mkdir "$work/run"
cd "$work/run"
# Typed ahead: the program reads its two lines, gnuplot the third.
printf '10 10 30\n2 345\nquit\n' |
    env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/prefix/bin:/usr/bin:/bin" TERM=xterm \
        timeout 60 script -qec '/bin/stty rows 30 cols 100; sotra; echo "status=$?"' /dev/null > screen 2>&1 ||
    fail "the session did not end by itself"

# Lines as the terminal shows them: it takes a form feed as a line feed.
tr '\f' '\n' < screen | tr -d '\r' > lines
grep -q '^status=0' lines || fail "the run did not end with status 0"
grep -q '^ Resultados en SOTRA.DAT$' lines || fail "no closing message"
grep -q "unknown' terminal" lines && fail "gnuplot warned of its 'unknown' terminal"
grep -q '^ *T(K) *$' lines || fail "no label T(K) under the plot"
grep -q '^ *Cv/R Debye *$' lines || fail "no label Cv/R Debye above the axis"
grep -q '^gnuplot> quit$' lines || fail "no gnuplot prompt"
grep -q "^wgnuplot: type quit or press Ctrl-D to leave gnuplot's prompt$" lines ||
    fail "no note on how to leave the prompt"
# The curve: rising runs of asterisks inside the frame, and the frame sized
# to the terminal's 100 columns (99 wide).
[ "$(grep -c '|.*\*\*\*.*|' lines)" -ge 5 ] || fail "no curve drawn"
grep -q '^ *0\.35 +-*+ *$' lines || fail "no frame at the top of the plot"
width=$(grep '^ *0\.35 +-*+' lines | awk '{ print length($0) }')
[ "$width" -eq 99 ] || fail "the plot is $width columns wide, not 99"
echo "terminal_plot_test: ok"
