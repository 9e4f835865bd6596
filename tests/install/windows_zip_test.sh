#!/bin/sh
# Checks the Windows zip as a user gets it: its SHA-256 sum file, what it
# holds (a static sotra.exe, README.txt and LICENSE.txt with CR LF line
# ends, the copper example), and, unpacked into an empty folder, sotra.exe
# run there under wine: --version names the zip's version, and the copper
# example gives exactly the console and SOTRA.DAT of the fixtures, with
# nothing on standard error and status 0.
#   windows_zip_test.sh ZIP        (the .sha256 file beside it)
# Needs unzip, sha256sum, wine and x86_64-w64-mingw32-objdump.
set -eu
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fixtures="$source_dir/tests/install/copper"
work=$(mktemp -d)
fail() { echo "windows_zip_test: $*" >&2; exit 1; }

name=$(basename "$zip" .zip)
version=${name#sotra-}
version=${version%-windows-x86_64}

# --- The sum file beside the zip. -------------------------------------------
(cd "$(dirname "$zip")" && sha256sum --quiet -c "$name.zip.sha256") || fail "the SHA-256 sum does not match"

# --- Unpacked into an empty folder: exactly these entries. -------------------
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip") || fail "unzip failed"
folder="$work/unpacked/$name"
listing=$(cd "$work/unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
expected="./$name/LICENSE.txt ./$name/README.txt ./$name/examples/theta_copper.answers ./$name/examples/theta_copper.dat ./$name/sotra-theta.exe ./$name/sotra.exe "
[ "$listing" = "$expected" ] || fail "the zip holds $listing"
for text in README.txt LICENSE.txt; do
    # Every line ends with CR LF, the last one too.
    [ "$(tr -cd '\n' < "$folder/$text" | wc -c)" -gt 0 ] || fail "$text is empty"
    [ "$(tr -cd '\n' < "$folder/$text" | wc -c)" -eq "$(grep -c "$(printf '\r')\$" "$folder/$text")" ] ||
        fail "$text has lines without CR LF"
    [ "$(tail -c 2 "$folder/$text" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "$text does not end with CR LF"
    ! grep -q '@[A-Z_]*@' "$folder/$text" || fail "$text holds an unreplaced placeholder"
done
grep -q "^sotra $version for 64-bit Windows" "$folder/README.txt" || fail "README.txt does not name sotra $version"
for example in theta_copper.dat theta_copper.answers; do
    cmp -s "$folder/examples/$example" "$source_dir/examples/$example" || fail "examples/$example is not the repository's"
done

# --- Static programs: only the system's own libraries. ---------------------
for program in "$folder"/*.exe; do
    libraries=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | LC_ALL=C sort -f | tr '\n' ' ')
    [ "$libraries" = "KERNEL32.dll msvcrt.dll " ] || fail "$(basename "$program") needs $libraries"
done

# --- sotra.exe under wine, in the unpacked folder. --------------------------
# A wine prefix of the test's own, and a stand-in for gnuplot's wgnuplot on
# PATH that does nothing, so that the plotter command finds a program.
WINEPREFIX="$work/wineprefix"
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
cleanup() {
    wineserver -k 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
wineboot --init > /dev/null 2>&1 < /dev/null || fail "wineboot failed"
mkdir "$work/plotter"
printf '@exit /b 0\r\n' > "$work/plotter/wgnuplot.bat"
plotter_folder=$(winepath -w "$work/plotter" 2> /dev/null)
[ -n "$plotter_folder" ] || fail "winepath failed"

shown=$(cd "$folder" && WINEPATH="$plotter_folder" wine ./sotra.exe --version < /dev/null) || fail "sotra.exe --version failed"
[ "$shown" = "$(printf 'sotra %s\r' "$version")" ] || fail "sotra.exe --version printed $shown"
shown=$(cd "$folder" && wine ./sotra-theta.exe --version < /dev/null) || fail "sotra-theta.exe --version failed"
[ "$shown" = "sotra-theta $version" ] || fail "sotra-theta.exe --version printed $shown"

status=0
(cd "$folder/examples" && WINEPATH="$plotter_folder" wine ../sotra.exe < theta_copper.answers > "$work/console" 2> "$work/errors") ||
    status=$?
[ "$status" -eq 0 ] || fail "sotra.exe ended with status $status: $(cat "$work/errors")"
[ ! -s "$work/errors" ] || fail "sotra.exe wrote to standard error: $(cat "$work/errors")"
cmp "$work/console" "$fixtures/console.expected" || fail "the console differs"
cmp "$folder/examples/SOTRA.DAT" "$fixtures/SOTRA.DAT.expected" || fail "SOTRA.DAT differs"
echo "windows_zip_test: ok ($name.zip)"
