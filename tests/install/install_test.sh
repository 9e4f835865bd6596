#!/bin/sh
# Installs the build into a fresh prefix and checks what a user gets: the
# program, the plotter launcher and their manual pages, and that the launcher
# starts gnuplot with the plotter command's arguments.
#   install_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" || fail "cmake --install failed"
[ -x "$work/prefix/bin/sotra" ] || fail "bin/sotra missing or not executable"
[ -x "$work/prefix/bin/wgnuplot" ] || fail "bin/wgnuplot missing or not executable"
# The manual pages, their title lines naming the version the program
# prints.
version=$("$work/prefix/bin/sotra" --version) || fail "sotra --version failed"
for page in sotra.1 sotra-theta.1 wgnuplot.1; do
    manual="$work/prefix/share/man/man1/$page"
    [ -f "$manual" ] || fail "share/man/man1/$page missing"
    title=$(sed -n 1p "$manual")
    case "$title" in *" \"$version\" "*) ;; *) fail "$page's title line does not name $version: $title" ;; esac
    if command -v groff > /dev/null 2>&1; then
        warnings=$(groff -man -ww -z "$manual" 2>&1)
        [ -z "$warnings" ] || fail "$page has warnings: $warnings"
    fi
done

# The launcher, with a stand-in gnuplot that records its arguments and the
# status it ends with. Asked for its default terminal, it names
# $GNUPLOT_TERMINAL: a window's ("qt") or none ("unknown").
mkdir "$work/fakebin" "$work/emptybin" "$work/run"
cat > "$work/fakebin/gnuplot" << 'FAKE'
#!/bin/sh
if [ "$*" = "-e print GPVAL_TERM" ]; then echo "$GNUPLOT_TERMINAL" >&2; exit 0; fi
for a in "$@"; do printf '[%s]' "$a"; done > "$GNUPLOT_ARGS"
exit 3
FAKE
chmod +x "$work/fakebin/gnuplot"
launcher="$work/prefix/bin/wgnuplot"

# launch PATH DISPLAY WAYLAND_DISPLAY AT_TERMINAL: runs the launcher with
# that PATH, the displays set or unset (empty), at a
# pseudo-terminal of 30 x 100 or with standard input and output on files;
# sets $status, and the files args (what gnuplot got, if it ran), out, err.
launch() {
    rm -f "$work/args" "$work/out" "$work/err"
    status=0
    set -- "$1" "$2" "$3" "$4" "$launcher"
    export GNUPLOT_TERMINAL="$terminal_of_gnuplot"
    if [ "$4" = yes ]; then
        # Standard error stays a file of its own; script gives standard
        # input and output a terminal.
        GNUPLOT_ARGS="$work/args" PATH="$1" DISPLAY="$2" WAYLAND_DISPLAY="$3" L="$5" E="$work/err" \
            /usr/bin/script -qec '/bin/stty rows 30 cols 100; [ -n "$DISPLAY" ] || unset DISPLAY; [ -n "$WAYLAND_DISPLAY" ] || unset WAYLAND_DISPLAY; "$L" sotra.gnp - 2> "$E"; echo "status=$?"' \
            /dev/null < /dev/null > "$work/out" 2>&1 || true
        status=$(tr -d '\r' < "$work/out" | sed -n 's/^status=\([0-9]*\).*/\1/p')
    else
        (cd "$work/run" && { [ -n "$2" ] && export DISPLAY="$2" || unset DISPLAY; } &&
            { [ -n "$3" ] && export WAYLAND_DISPLAY="$3" || unset WAYLAND_DISPLAY; } &&
            GNUPLOT_ARGS="$work/args" PATH="$1" "$5" sotra.gnp - < /dev/null > "$work/out" 2> "$work/err") || status=$?
    fi
    [ -f "$work/args" ] && args=$(cat "$work/args") || args="(gnuplot not run)"
}

# The curve as text at the 30 x 100 terminal: 24 lines, under the hint and
# above gnuplot's prompt.
dumb='[-e][set terminal dumb size 99,24 feed; set key off; set tmargin 1; set bmargin 2; set xlabel "T(K)"; set label 1 "Cv/R Debye" at graph 0, graph 1 left offset character -1, character 1][sotra.gnp][-]'
# BIN (gnuplot's default terminal) DISPLAY WAYLAND TERMINAL | gnuplot's
# arguments | status | standard error holds
while IFS='|' read -r bin display wayland terminal expected_args expected_status expected_err; do
    [ -n "$bin" ] || continue
    case "$bin" in
        fake*) bindir="$work/fakebin:/usr/bin:/bin" terminal_of_gnuplot=${bin#fake-} ;;
        *) bindir="$work/emptybin" terminal_of_gnuplot="" ;;
    esac
    launch "$bindir" "$display" "$wayland" "$terminal"
    what="gnuplot $bin, DISPLAY '$display', WAYLAND_DISPLAY '$wayland', terminal $terminal"
    [ "$args" = "$expected_args" ] || fail "$what: gnuplot got $args"
    [ "$status" = "$expected_status" ] || fail "$what: the launcher ended with $status"
    case "$expected_err" in
        "") [ ! -s "$work/err" ] || fail "$what: standard error holds $(cat "$work/err")" ;;
        *) grep -q "$expected_err" "$work/err" || fail "$what: standard error holds $(cat "$work/err")" ;;
    esac
done << CASES
fake-qt|:0||no|[-persist][sotra.gnp][-]|3|
fake-qt||wayland-0|no|[-persist][sotra.gnp][-]|3|
fake-qt|:0||yes|[-persist][sotra.gnp][-]|3|type quit or press Ctrl-D to leave
fake-unknown|:0||yes|$dumb|3|type quit or press Ctrl-D to leave
fake-unknown|:0||no|(gnuplot not run)|0|
fake-unknown|||yes|$dumb|3|type quit or press Ctrl-D to leave
fake-unknown|||no|(gnuplot not run)|0|
empty|:0||no|(gnuplot not run)|127|gnuplot is not installed
empty|||yes|(gnuplot not run)|127|gnuplot is not installed
empty|||no|(gnuplot not run)|0|
CASES
[ -z "$(ls -A "$work/run")" ] || fail "the launcher left files: $(ls -A "$work/run")"
echo "install_test: ok"
