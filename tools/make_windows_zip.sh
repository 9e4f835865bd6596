#!/bin/sh
# Makes sotra-<version>-windows-x86_64.zip for Windows users from the
# mingw-w64 cross build of the working tree, with a SHA-256 sum file beside
# it, and tests it (tests/install/windows_zip_test.sh: unpacked into an
# empty folder, the copper example run under wine).
#
#   tools/make_windows_zip.sh [OUTPUT_DIR]     (default: build-windows-zip)
#
# The zip holds one folder, sotra-<version>-windows-x86_64, with what the
# build installs for Windows (the static sotra.exe, stripped), README.txt
# for Windows users and LICENSE.txt, both with CR LF line ends, and
# examples\ with the copper example. The version is the one of project()
# in CMakeLists.txt. What is missing (mingw-w64, zip, unzip, wine) is
# installed with apt-get as tools/install_dependencies.sh does.
set -eu

repository=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$repository/build-windows-zip}
case $output in /*) ;; *) output=$(pwd)/$output ;; esac
say() { printf 'make_windows_zip: %s\n' "$*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

# --- What is needed, installed when missing. --------------------------------
missing=""
command -v x86_64-w64-mingw32-g++-posix > /dev/null || missing="$missing g++-mingw-w64-x86-64-posix"
command -v zip > /dev/null || missing="$missing zip"
command -v unzip > /dev/null || missing="$missing unzip"
command -v wine > /dev/null || missing="$missing wine wine64"
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo > /dev/null 2>&1; then
        as_root="sudo"
    else
        fail "to install$missing, run this as root or install sudo"
    fi
    say "installing$missing"
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q < /dev/null
    # shellcheck disable=SC2086 # one word per package
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing < /dev/null
fi

version=$(sed -n 's/^project(sotra VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$repository/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
name="sotra-$version-windows-x86_64"

# --- The cross build, the program alone, installed stripped. ----------------
build="$output/build"
mkdir -p "$output"
cmake --preset windows -S "$repository" -B "$build" -DBUILD_TESTING=OFF > "$output/configure.log" ||
    { cat "$output/configure.log" >&2; fail "configuring the cross build failed"; }
nice cmake --build "$build" -j2 > "$output/build.log" 2>&1 ||
    { tail -30 "$output/build.log" >&2; fail "the cross build failed"; }
stage="$output/stage"
rm -rf "$stage" "$output/$name.zip" "$output/$name.zip.sha256"
cmake --install "$build" --prefix "$stage/install" --strip > /dev/null
mkdir -p "$stage/$name/examples"
cp "$stage/install/bin/"*.exe "$stage/$name/"
# Text files in Windows' line ends.
sed "s/@PROJECT_VERSION@/$version/g; s/\$/\r/" "$repository/doc/windows/README.txt" > "$stage/$name/README.txt"
sed 's/$/\r/' "$repository/LICENSE" > "$stage/$name/LICENSE.txt"
cp "$repository/examples/theta_copper.dat" "$repository/examples/theta_copper.answers" "$stage/$name/examples/"

# --- The zip: every entry dated at the last commit, in a fixed order,
# without the system's extra attributes. --------------------------------------
stamp=$(TZ=UTC git -C "$repository" log -1 --format=%cd --date=format-local:%Y%m%d%H%M.%S 2> /dev/null || true)
[ -n "$stamp" ] || stamp=202601010000.00
find "$stage/$name" -exec env TZ=UTC touch -t "$stamp" {} +
(cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D "$output/$name.zip" -@)
(cd "$output" && sha256sum "$name.zip" > "$name.zip.sha256")
say "made $output/$name.zip"
say "$(cat "$output/$name.zip.sha256")"

# --- The test of what a user unpacks. ----------------------------------------
sh "$repository/tests/install/windows_zip_test.sh" "$output/$name.zip"
