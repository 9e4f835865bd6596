#!/bin/sh
# Makes the Debian package of sotra the Debian way and checks it:
# dpkg-buildpackage -us -uc -b in a clean clone of the repository's
# committed HEAD (debhelper with CMake, the whole test suite run during the
# build), then lintian, which must report no error and no warning.
#
#   tools/make_deb.sh [OUTPUT_DIR]      (default: build-deb in the repository)
#
# OUTPUT_DIR receives sotra_<version>_<arch>.deb with its debug-symbols
# package, .changes and .buildinfo, and the logs build.log and lintian.log.
# What is missing is installed with apt-get as tools/install_dependencies.sh
# does (only what is missing; as root directly, otherwise through sudo):
# dpkg-dev, debhelper and lintian, then the Build-Depends of
# debian/control.
set -eu

repository=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$repository/build-deb}
say() { printf 'make_deb: %s\n' "$*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo > /dev/null 2>&1; then
    as_root="sudo"
else
    as_root="none"
fi
apt_updated=no
# apt_get ARGUMENTS: apt-get as root, without questions, standard input left
# alone; the package lists are updated once first.
apt_get() {
    [ "$as_root" != none ] || fail "to install what is missing, run this as root or install sudo"
    if [ "$apt_updated" = no ]; then
        $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q < /dev/null
        apt_updated=yes
    fi
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" < /dev/null
}

# --- What making and checking a package needs. ------------------------------
missing=""
for package in git dpkg-dev debhelper lintian; do
    case "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2> /dev/null)" in
        installed) ;;
        *) missing="$missing $package" ;;
    esac
done
if [ -n "$missing" ]; then
    say "installing$missing"
    # shellcheck disable=SC2086 # one word per package
    apt_get install -y -q --no-install-recommends $missing
fi

# --- A clean clone of HEAD, in a directory named as Debian expects. ---------
work=$(mktemp -d "${TMPDIR:-/tmp}/sotra-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
# The suite runs some programs under another user id when run as root:
# they must be able to reach the build tree.
chmod 0755 "$work"
git clone -q "$repository" "$work/clone"
version=$(cd "$work/clone" && dpkg-parsechangelog -S Version)
upstream=${version%-*}
source_dir="$work/sotra-$upstream"
mv "$work/clone" "$source_dir"
say "sotra $version from $(git -C "$source_dir" rev-parse --short HEAD)"
[ -z "$(git -C "$repository" status --porcelain --untracked-files=no)" ] ||
    say "note: the working tree has changes that are not committed; they are not in the package"

# --- The Build-Depends, installed when any is missing. -----------------------
if ! (cd "$source_dir" && dpkg-checkbuilddeps) > /dev/null 2>&1; then
    say "installing the Build-Depends of debian/control"
    (cd "$source_dir" && apt_get build-dep -y -q --no-install-recommends ./)
fi

# --- The package, with the test suite. ---------------------------------------
mkdir -p "$output"
rm -f "$output"/sotra_* "$output"/sotra-dbgsym_* "$output/build.log" "$output/lintian.log"
started=$(date +%s)
status=0
(cd "$source_dir" && nice dpkg-buildpackage -us -uc -b -j2) > "$output/build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -40 "$output/build.log" >&2
    fail "dpkg-buildpackage ended with status $status (the whole log: $output/build.log)"
fi
say "built in $(($(date +%s) - started)) s"
# The suite must have run during the build, unless it was asked not to.
case " ${DEB_BUILD_OPTIONS-} ${DEB_BUILD_PROFILES-} " in
    *" nocheck "*) say "the test suite was not run (nocheck)" ;;
    *)
        tally=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$output/build.log" || true)
        case "$tally" in "100% tests passed, 0 tests failed out of "*) ;; *)
            fail "the test suite did not run in full during the build: ${tally:-no tally} ($output/build.log)"
            ;;
        esac
        say "during the build: $tally"
        ;;
esac
for file in "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo; do
    cp "$file" "$output/"
done
changes=$(ls "$output"/sotra_*.changes)

# --- lintian: no error and no warning. ---------------------------------------
status=0
lintian --fail-on error,warning --display-info "$changes" > "$output/lintian.log" 2>&1 || status=$?
cat "$output/lintian.log"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
say "lintian: no error, no warning"
for file in "$output"/*.deb; do say "made $file"; done
