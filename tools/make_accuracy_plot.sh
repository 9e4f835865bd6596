#!/bin/sh
# Makes doc/accuracy.png, the README's picture of how far Cv/R is from the
# exact Debye model: the data file and gnuplot script that the accuracy
# tool writes, drawn by gnuplot.
#   tools/make_accuracy_plot.sh [accuracy executable]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
accuracy=$(cd "$(dirname "${1:-$here/build/accuracy}")" && pwd)/$(basename "${1:-$here/build/accuracy}")
command -v gnuplot > /dev/null || { echo "make_accuracy_plot: gnuplot is needed" >&2; exit 2; }
[ -x "$accuracy" ] || { echo "make_accuracy_plot: no $accuracy (it is built when GSL is installed)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$accuracy" --write "$work" > /dev/null
(cd "$work" && gnuplot -e "set terminal pngcairo size 800,500 font 'sans,10'; set output 'accuracy.png'" \
    accuracy.gnp < /dev/null)
cp "$work/accuracy.png" "$here/doc/accuracy.png"
echo "make_accuracy_plot: wrote doc/accuracy.png"
