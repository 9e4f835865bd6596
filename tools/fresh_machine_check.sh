#!/usr/bin/env bash
# Checks that the README's Quick start works on a bare Debian 12 machine,
# and that the Debian package is made there and installs there.
#
# It bootstraps a minimal Debian 12 root (apt and nothing else) from the
# package source apt uses on this machine, clones this repository into it
# and runs the two command lines of the README's Quick start verbatim,
# read from the README:
# - line 1 with the answers "10 10 30" and "2 345" on standard input: the
#   program's console output must end the line's output and SOTRA.DAT must
#   hold exactly the three points;
# - line 2: every test must pass and none may be skipped.
# It does so on two fresh roots: as root, where there is no sudo, and as a
# user with sudo whose home directory is private (mode 0700).
#
# The package: on a third fresh root, tools/make_deb.sh makes it from a
# clone (installing dpkg-dev, debhelper, lintian and the Build-Depends
# itself, so a Build-Depends missing from debian/control fails the build
# here however complete this machine is; the whole suite runs during the
# build, and lintian must report no error and no warning). On a fourth,
# bare root, "apt-get install ./sotra_<version>_<arch>.deb" installs it
# with what it recommends (gnuplot-nox); then every file the package lists
# must be there, among them /usr/bin/sotra, /usr/bin/wgnuplot and the
# manual pages; a user runs sotra from PATH with the answers above and gets
# exactly the dialogue and SOTRA.DAT; and the installed-package tests of
# debian/tests run as autopkgtest runs them.
#
#   tools/fresh_machine_check.sh [root|user|package|all]     (default all)
#
# Needs root, debootstrap and git. The bootstrapped base is kept as a
# tarball in $SOTRA_FRESH_MACHINE_CACHE (default
# /var/cache/sotra/fresh-machine), outside the repository, so later runs
# start from it. What is checked is the repository's committed HEAD.
set -euo pipefail

which_runs=${1:-all}
case "$which_runs" in root | user | package | all) ;; *)
    echo "usage: tools/fresh_machine_check.sh [root|user|package|all]" >&2
    exit 2
    ;;
esac
repository=$(cd "$(dirname "$0")/.." && pwd)
cache=${SOTRA_FRESH_MACHINE_CACHE:-/var/cache/sotra/fresh-machine}
suite=bookworm
base="$cache/debian12-minbase.tar"
logs=$(mktemp -d /var/tmp/sotra-fresh-logs-XXXXXX)
roots=()

say() { printf 'fresh_machine_check: %s\n' "$*"; }
fail() {
    say "FAILED: $*" >&2
    exit 1
}

# --- Mounts are always undone, whatever step fails. ------------------------
unmount_root() {
    local root=$1 point
    for point in dev sys proc; do
        if mountpoint -q "$root/$point"; then
            umount -R "$root/$point" 2> /dev/null || umount -R -l "$root/$point" || true
        fi
    done
}
cleanup() {
    local root point still_mounted
    for root in "${roots[@]}"; do
        unmount_root "$root"
        still_mounted=no
        for point in dev sys proc; do
            mountpoint -q "$root/$point" && still_mounted=yes
        done
        # Never remove a root while anything is still mounted in it.
        if [ "$still_mounted" = no ]; then
            rm -rf --one-file-system "$root"
        else
            say "left $root in place: something is still mounted in it" >&2
        fi
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

[ "$(id -u)" -eq 0 ] || fail "must run as root (it makes a root file system and mounts in it)"
command -v debootstrap > /dev/null || fail "debootstrap is needed (apt-get install debootstrap)"
command -v git > /dev/null || fail "git is needed"

# --- The package source and the apt settings of this machine. --------------
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2> /dev/null |
    awk -v s="$suite" '$2 == s && $1 ~ /debian\/?$/ { print $1; exit }')
mirror=${mirror:-http://deb.debian.org/debian/}
apt_settings=$(apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy|ftp::Proxy) ' || true)

# --- The two command lines of the Quick start. -----------------------------
mapfile -t quick_start < <("$repository/tools/quick_start_lines.sh" "$repository/README.md")
[ "${#quick_start[@]}" -eq 2 ] ||
    fail "the README's Quick start must hold exactly two command lines, not ${#quick_start[@]}"
say "line 1: ${quick_start[0]}"
say "line 2: ${quick_start[1]}"

# What line 1's program writes to the console for the answers, and to
# SOTRA.DAT.
expected_console=$(printf '%s\r\n' \
    ' TEMPERATURA INICIAL, INCREMENTO Y FINAL' \
    $' No de \341tomos por f\363rmula unidad Y THETA' \
    ' Si THETA =< 0 se supone variable con T' \
    'ITLE TOP "Th Debye:   345.000K"' \
    'ITLE BOTTOM "T(K)"' \
    'ITLE LEFT "Cv/R Debye"' \
    'JOIN' \
    ' Resultados en SOTRA.DAT' \
    '' | od -An -tx1 -v | tr -d ' \n')
expected_data=$(printf '%s\r\n' \
    '       10.000000    1.138632E-02' \
    '       20.000000    9.107779E-02' \
    '       30.000000    3.043780E-01' | od -An -tx1 -v | tr -d ' \n')

# --- A fresh root from the cached base. ------------------------------------
if [ ! -f "$base" ]; then
    say "bootstrapping a minimal Debian 12 from $mirror (kept in $cache)"
    started=$SECONDS
    bootstrap=$(mktemp -d /var/tmp/sotra-fresh-base-XXXXXX)
    roots+=("$bootstrap")
    # mktemp makes the directory 0700; as the new root's / that would keep
    # every user but root out of the whole tree. A Debian / is 0755.
    chmod 0755 "$bootstrap"
    debootstrap --variant=minbase "$suite" "$bootstrap" "$mirror" > "$logs/debootstrap.log" 2>&1 ||
        { tail -20 "$logs/debootstrap.log" >&2; fail "debootstrap failed"; }
    mkdir -p "$cache"
    tar -C "$bootstrap" --numeric-owner -cf "$base.part" .
    mv "$base.part" "$base"
    say "bootstrapped in $((SECONDS - started)) s"
fi

# new_root: a fresh root in $root, registered for the clean-up.
new_root() {
    root=$(mktemp -d /var/tmp/sotra-fresh-root-XXXXXX)
    roots+=("$root")
    tar -C "$root" --numeric-owner -xpf "$base"
    chmod 0755 "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    printf 'deb %s %s main\n' "$mirror" "$suite" > "$root/etc/apt/sources.list"
    [ -z "$apt_settings" ] || printf '%s\n' "$apt_settings" > "$root/etc/apt/apt.conf.d/99host-source"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
}

# run_in ROOT USER DIRECTORY COMMAND: COMMAND through bash inside the root,
# as USER (root, or a user without privileges of their own), in DIRECTORY,
# with a clean environment; standard input and output are the caller's.
run_in() {
    local root=$1 user=$2 directory=$3 command=$4
    if [ "$user" = root ]; then
        chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM=dumb LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            /bin/bash -c "cd \"$directory\" && $command"
    else
        chroot "$root" /usr/bin/setpriv --reuid="$user" --regid="$user" --init-groups \
            /usr/bin/env -i HOME="/home/$user" USER="$user" LOGNAME="$user" TERM=dumb LANG=C.UTF-8 \
            PATH=/usr/local/bin:/usr/bin:/bin \
            /bin/bash -c "cd \"$directory\" && $command"
    fi
}

# quick_start ROOT USER CLONE: both lines, checked.
quick_start() {
    local root=$1 user=$2 clone=$3 log status started tally
    log="$logs/$user-line1.log"
    started=$SECONDS
    status=0
    printf '10 10 30\n2 345\n' | run_in "$root" "$user" "$clone" "${quick_start[0]}" > "$log" 2> "$log.err" || status=$?
    [ "$status" -eq 0 ] || { tail -20 "$log" "$log.err" >&2; fail "as $user, line 1 ended with status $status"; }
    [ "$(tail -c $((${#expected_console} / 2)) "$log" | od -An -tx1 -v | tr -d ' \n')" = "$expected_console" ] ||
        { tail -c 600 "$log" | od -c | tail -20 >&2; fail "as $user, line 1's output does not end with the program's dialogue"; }
    [ -f "$root$clone/SOTRA.DAT" ] || fail "as $user, line 1 left no SOTRA.DAT"
    [ "$(od -An -tx1 -v "$root$clone/SOTRA.DAT" | tr -d ' \n')" = "$expected_data" ] ||
        { od -c "$root$clone/SOTRA.DAT" >&2; fail "as $user, SOTRA.DAT is not the three points"; }
    say "as $user, line 1: dialogue and SOTRA.DAT exact, $((SECONDS - started)) s"

    log="$logs/$user-line2.log"
    started=$SECONDS
    status=0
    run_in "$root" "$user" "$clone" "${quick_start[1]}" < /dev/null > "$log" 2>&1 || status=$?
    tally=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" || true)
    [ "$status" -eq 0 ] || { tail -40 "$log" >&2; fail "as $user, line 2 ended with status $status"; }
    case "$tally" in "100% tests passed, 0 tests failed out of "*) ;; *)
        tail -40 "$log" >&2
        fail "as $user, line 2 did not pass every test: ${tally:-no tally}"
        ;;
    esac
    if grep -q -e 'tests did not run' -e '\*\*\*Skipped' "$log"; then
        sed -n '/tests did not run/,$p' "$log" >&2
        fail "as $user, line 2 skipped tests"
    fi
    say "as $user, line 2: $tally, none skipped, $((SECONDS - started)) s"
}

if [ "$which_runs" = root ] || [ "$which_runs" = all ]; then
    say "as root on a fresh root, no sudo installed"
    new_root
    ! chroot "$root" /bin/sh -c 'command -v sudo' > /dev/null || fail "the fresh root has sudo"
    git clone -q "$repository" "$root/root/sotra"
    quick_start "$root" root /root/sotra
fi

if [ "$which_runs" = user ] || [ "$which_runs" = all ]; then
    say "as a user with sudo on a fresh root, the clone in their private home"
    new_root
    {
        run_in "$root" root / 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends sudo' &&
            run_in "$root" root / 'useradd -m -s /bin/bash ana && chmod 0700 /home/ana &&
                echo "ana ALL=(ALL) NOPASSWD: ALL" > /etc/sudoers.d/ana && chmod 0440 /etc/sudoers.d/ana'
    } < /dev/null > "$logs/user-setup.log" 2>&1 || { tail -20 "$logs/user-setup.log" >&2; fail "could not set up the user"; }
    git clone -q "$repository" "$root/home/ana/sotra"
    owner=$(chroot "$root" id -u ana):$(chroot "$root" id -g ana)
    chown -R "$owner" "$root/home/ana/sotra"
    quick_start "$root" ana /home/ana/sotra
fi
if [ "$which_runs" = package ] || [ "$which_runs" = all ]; then
    package_version=$(sed -n '1s/^sotra (\([^)]*\)).*/\1/p' "$repository/debian/changelog")
    [ -n "$package_version" ] || fail "no version in debian/changelog"
    deb="sotra_${package_version}_$(dpkg --print-architecture).deb"

    say "the package made with tools/make_deb.sh on a fresh root"
    new_root
    git clone -q "$repository" "$root/root/sotra"
    started=$SECONDS
    status=0
    run_in "$root" root /root/sotra 'tools/make_deb.sh /root/deb' < /dev/null > "$logs/make_deb.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { tail -40 "$logs/make_deb.log" >&2; fail "tools/make_deb.sh ended with status $status"; }
    [ -f "$root/root/deb/$deb" ] || { ls "$root/root/deb" >&2; fail "tools/make_deb.sh made no $deb"; }
    cp "$root/root/deb/$deb" "$logs/"
    sed -n -E 's/^make_deb: (built in .*|during the build: .*)/make_deb: \1/p; /^[EWI]: /p' "$logs/make_deb.log"
    say "made $deb, lintian clean, in $((SECONDS - started)) s"

    say "the package installed on a bare root"
    new_root
    cp "$logs/$deb" "$root/tmp/"
    started=$SECONDS
    run_in "$root" root /tmp "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$deb" \
        < /dev/null > "$logs/install.log" 2>&1 || { tail -20 "$logs/install.log" >&2; fail "apt-get install ./$deb failed"; }
    say "installed in $((SECONDS - started)) s"
    [ "$(chroot "$root" dpkg-query -W -f '${db:Status-Status}' gnuplot-nox 2> /dev/null)" = installed ] ||
        fail "the recommended gnuplot-nox was not installed"
    # Every file the package lists is there.
    listed=$(chroot "$root" dpkg -L sotra)
    for path in /usr/bin/sotra /usr/bin/sotra-theta /usr/bin/wgnuplot /usr/share/man/man1/sotra.1.gz \
        /usr/share/man/man1/sotra-theta.1.gz /usr/share/man/man1/wgnuplot.1.gz /usr/share/doc/sotra/copyright; do
        printf '%s\n' "$listed" | grep -qx "$path" || fail "the package does not list $path"
    done
    while IFS= read -r path; do
        [ -e "$root$path" ] || fail "the package lists $path, which is not there"
    done <<< "$listed"
    for page in sotra sotra-theta wgnuplot; do
        title=$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" | sed -n 1p)
        case "$title" in *"\"sotra ${package_version%-*}\""*) ;; *) fail "$page.1 is not the page of sotra ${package_version%-*}: $title" ;; esac
    done

    # sotra from PATH, as a user, with the typical answers.
    run_in "$root" root / 'useradd -m -s /bin/bash ana' < /dev/null
    [ "$(run_in "$root" ana /home/ana 'command -v sotra; command -v wgnuplot' < /dev/null | tr '\n' ' ')" = \
        "/usr/bin/sotra /usr/bin/wgnuplot " ] || fail "sotra and wgnuplot are not the package's on PATH"
    status=0
    printf '10 10 30\n2 345\n' | run_in "$root" ana /home/ana sotra > "$logs/package-run.out" 2> "$logs/package-run.err" || status=$?
    [ "$status" -eq 0 ] || { cat "$logs/package-run.err" >&2; fail "the installed sotra ended with status $status"; }
    [ ! -s "$logs/package-run.err" ] || { cat "$logs/package-run.err" >&2; fail "the installed sotra wrote to standard error"; }
    [ "$(od -An -tx1 -v "$logs/package-run.out" | tr -d ' \n')" = "$expected_console" ] ||
        { od -c "$logs/package-run.out" | tail -20 >&2; fail "the installed sotra's dialogue is not the expected one"; }
    [ "$(od -An -tx1 -v "$root/home/ana/SOTRA.DAT" | tr -d ' \n')" = "$expected_data" ] ||
        { od -c "$root/home/ana/SOTRA.DAT" >&2; fail "the installed sotra's SOTRA.DAT is not the three points"; }
    say "the installed sotra from PATH: dialogue and SOTRA.DAT exact"

    # The installed-package tests, as autopkgtest runs them: from the source
    # tree, with a temporary directory of their own; a test fails when it
    # ends with a status other than 0 or writes to standard error.
    git clone -q "$repository" "$root/root/sotra"
    tests=$(sed -n 's/^Tests:[[:space:]]*//p' "$repository/debian/tests/control" | tr ',' ' ')
    [ -n "$tests" ] || fail "debian/tests/control names no test"
    for test in $tests; do
        status=0
        run_in "$root" root /root/sotra "AUTOPKGTEST_TMP=\$(mktemp -d) debian/tests/$test" \
            < /dev/null > "$logs/autopkgtest-$test.out" 2> "$logs/autopkgtest-$test.err" || status=$?
        [ "$status" -eq 0 ] && [ ! -s "$logs/autopkgtest-$test.err" ] ||
            { cat "$logs/autopkgtest-$test.out" "$logs/autopkgtest-$test.err" >&2; fail "debian/tests/$test failed (status $status)"; }
        say "debian/tests/$test: $(tail -1 "$logs/autopkgtest-$test.out")"
    done
fi
rm -rf "$logs"
say "ok"
