#!/bin/sh
# The README's commands work as a reader pastes them. In a copy of the
# source tree, with a home directory of its own, this does what the Quick
# start's line 1 does, then runs every command block of the README in
# order, each in a new shell started in the copy's root, and fails on a
# block that ends with a status other than 0 or prints "not found" or "No
# such file or directory".
#
# Blocks are told apart by their fence's info string:
#   sh          commands: run
#   sh norun    commands that need a package install or root, a display, a
#               terminal to type answers at, or another system: not run
#   anything else (console, gnuplot, text, bat, none): not commands
# Any other info string naming a shell (bash, shell, zsh, sh with another
# word) is an error, so that no command block slips past this test.
#
# Line 1 is run command by command: the dependency installer is left out
# (the machine that built the tests has what it installs), the build of
# its targets is replaced by a copy of the programs BUILD_DIR holds, and every
# other command runs as written, with the README's answers (10 10 30 and
# 2 345) on standard input.
#
# Each block's shell is /bin/sh -e with standard input at its end, no
# display, and the PATH of a new login: $HOME/.local/bin first once it
# exists (as Debian's ~/.profile has it), the directory of CMAKE, then the
# system's directories.
#
#   readme_commands_test.sh CMAKE BUILD_DIR
# Ends with 77 (skipped) when gnuplot is not installed (blocks draw with
# it), unless SOTRA_REQUIRE_GNUPLOT is set.
set -eu
cmake=$1
build=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
readme="$source_dir/README.md"
say() { printf 'readme_commands_test: %s\n' "$*"; }
fail() { say "$*" >&2; exit 1; }

if [ ! -x /usr/bin/gnuplot ]; then
    [ -z "${SOTRA_REQUIRE_GNUPLOT-}" ] || fail "/usr/bin/gnuplot is needed"
    say "gnuplot is not installed (apt-get install gnuplot-nox): skipped"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/clone"
home="$work/home"
mkdir "$clone" "$home" "$work/blocks"

# The tree as a fresh clone has it: no repository, build directories or
# run outputs.
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude=SOTRA.DAT --exclude=SOTRA.GNP \
    --exclude=sotra.gnp -cf - . | tar -C "$clone" -xf -

cmake_dir=$(dirname "$(command -v "$cmake")")
# run_in_new_shell SCRIPT INPUT OUTPUT: the script in a new shell in the
# copy's root; its status.
run_in_new_shell() {
    path="$cmake_dir:/usr/local/bin:/usr/bin:/bin"
    [ ! -d "$home/.local/bin" ] || path="$home/.local/bin:$path"
    set -- "$1" "$2" "$3" HOME="$home" PATH="$path" LANG=C.UTF-8 TERM=dumb
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        eval "[ -z \"\${$name+set}\" ] || set -- \"\$@\" \"$name=\$$name\""
    done
    script=$1 input=$2 output=$3
    shift 3
    (cd "$clone" && env -i "$@" timeout 120 /bin/sh -e "$script" < "$input" > "$output" 2>&1)
}

# checked WHAT SCRIPT INPUT: runs it and fails the test unless it ends well.
checked() {
    what=$1
    status=0
    run_in_new_shell "$2" "$3" "$work/output" || status=$?
    if [ "$status" -ne 0 ] || grep -q -e 'not found' -e 'No such file or directory' "$work/output"; then
        {
            echo "--- $what:"
            cat "$2"
            echo "--- ended with status $status, output:"
            cat "$work/output"
        } >&2
        fail "$what does not work as pasted"
    fi
}

# --- The Quick start's line 1, command by command. ---------------------------
line1=$(sh "$source_dir/tools/quick_start_lines.sh" "$readme" | sed -n 1p)
[ -n "$line1" ] || fail "no Quick start in the README"
printf '10 10 30\n2 345\n' > "$work/answers"
printf '%s\n' "$line1" | sed 's/ && /\n/g' > "$work/line1"
while IFS= read -r command; do
    case "$command" in
        "sh tools/install_dependencies.sh"*)
            say "line 1: left out: $command"
            ;;
        "cmake --build "*"--target "*)
            say "line 1: instead of $command: the programs of $build"
            [ -d "$clone/build" ] || fail "line 1 builds before it configures"
            for target in ${command##*--target }; do
                cp "$build/$target" "$clone/build/$target"
            done
            ;;
        *)
            say "line 1: $command"
            printf '%s\n' "$command" > "$work/command"
            checked "line 1's command '$command'" "$work/command" "$work/answers"
            ;;
    esac
done < "$work/line1"

# --- The README's blocks. ---------------------------------------------------
# Each block's text goes to blocks/N; the index lists N, the line of its
# opening fence and its info string.
awk -v dir="$work/blocks" '
    !in_block && /^```/ {
        in_block = 1; n++
        info = $0; sub(/^`+[ \t]*/, "", info); sub(/[ \t]+$/, "", info)
        printf "%d|%d|%s\n", n, NR, info > (dir "/index")
        printf "" > (dir "/" n)
        next
    }
    in_block && /^```[ \t]*$/ { in_block = 0; close(dir "/" n); next }
    in_block { print > (dir "/" n) }
    END { if (in_block) { print "unclosed fence" > "/dev/stderr"; exit 1 } }
' "$readme" || fail "the README's fences do not pair up"

ran="" left_out=""
while IFS='|' read -r n line info; do
    case "$info" in
        sh)
            checked "the block at README line $line" "$work/blocks/$n" /dev/null
            ran="$ran $line"
            ;;
        "sh norun") left_out="$left_out $line" ;;
        sh\ * | bash* | shell* | zsh* | ksh*)
            fail "README line $line: a fence '$info' is neither 'sh' (run) nor 'sh norun' (not run)"
            ;;
    esac
done < "$work/blocks/index"
[ -n "$ran" ] || fail "the README has no command block"
say "ran the command blocks at README lines$ran"
say "left out (sh norun) the blocks at lines$left_out"
say "ok"
