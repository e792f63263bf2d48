#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` makes one .deb whose control data,
# file list and binaries are checked, and which lintian passes without
# errors or hardening notes. Run as root where no kestrel package is
# installed yet (CI), it is also installed with apt, started, and removed
# again.
# Usage: package.sh BUILD_DIR
here=$(dirname "$0")
source "$here/lib.sh"
build=$(readlink -f "$1")
for tool in cpack dpkg-deb lintian readelf; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: the package check needs $tool (scripts/setup-deps installs it)" >&2; exit 77; }
done
e2e_begin_without_display

scenario "cpack -G DEB makes one package"
cpack -G DEB -B "$E2E_WORK/package" --config "$build/CPackConfig.cmake" >"$E2E_WORK/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -20 "$E2E_WORK/cpack.log")"
debs=("$E2E_WORK"/package/kestrel_*.deb)
expect_equal "${#debs[@]}" 1 "number of packages"
deb=${debs[0]}
[ -f "$deb" ] || fail "no kestrel_*.deb made"
e2e_log "made $(basename "$deb")"

scenario "its control data"
field() { dpkg-deb -f "$deb" "$1"; }
expect_equal "$(field Package)" kestrel "Package"
expect_equal "$(field Architecture)" "$(dpkg --print-architecture)" "Architecture"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
expect_equal "$(field Recommends)" fonts-liberation "Recommends"
[[ $(field Maintainer) == *@* ]] || fail "Maintainer has no address: $(field Maintainer)"

scenario "its files"
dpkg-deb -c "$deb" >"$E2E_WORK/contents"
sed 's/^/    /' "$E2E_WORK/contents" >&2
files=$(awk '{print $6}' "$E2E_WORK/contents" | sed 's#^\./#/#' | grep -v '/$' | sort)
expected=$(
    {
        printf '%s\n' /usr/bin/kestrel /usr/bin/kestrel-batch \
            /usr/share/applications/kestrel.desktop \
            /usr/share/metainfo/io.github.kestrel_rom.Kestrel.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/kestrel.svg \
            /usr/share/man/man1/kestrel.1.gz /usr/share/man/man1/kestrel-batch.1.gz \
            /usr/share/bash-completion/completions/kestrel-batch \
            /usr/share/doc/kestrel/copyright /usr/share/doc/kestrel/changelog.gz
        for size in 16 22 24 32 48 64 128 256; do
            printf '/usr/share/icons/hicolor/%sx%s/apps/kestrel.png\n' "$size" "$size"
        done
    } | sort
)
expect_equal "$files" "$expected" "the package's files"
owners=$(awk '{print $2}' "$E2E_WORK/contents" | sort -u)
expect_equal "$owners" root/root "owners of the package's files"

scenario "its binaries are stripped and carry no debug info"
dpkg-deb -x "$deb" "$E2E_WORK/unpacked"
for program in kestrel kestrel-batch; do
    binary=$E2E_WORK/unpacked/usr/bin/$program
    sections=$(readelf -S -W "$binary")
    ! grep -q '\.debug_' <<<"$sections" || fail "$program carries debug info"
    ! grep -q '\.symtab' <<<"$sections" || fail "$program is not stripped"
done
grep -q 'License: MIT' "$E2E_WORK/unpacked/usr/share/doc/kestrel/copyright" || fail "the copyright file names no MIT licence"

scenario "lintian finds no errors and no hardening notes"
status=0
# --display-info: some hardening tags (fortify functions, bindnow) are notes.
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$E2E_WORK/lintian.log" 2>&1 || status=$?
sed 's/^/    /' "$E2E_WORK/lintian.log" >&2
expect_equal "$status" 0 "lintian's status"
! grep -q '^E:' "$E2E_WORK/lintian.log" || fail "lintian reports errors"
! grep -q ' hardening-' "$E2E_WORK/lintian.log" ||
    fail "lintian has hardening notes: $(grep ' hardening-' "$E2E_WORK/lintian.log")"

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    e2e_log "not root: the package is not installed (that part runs in CI)"
    exit 0
fi
if dpkg-query -W -f='${Status}' kestrel 2>/dev/null | grep -q 'install ok installed'; then
    e2e_log "a kestrel package is installed already: it is left alone, this one is not installed"
    exit 0
fi

scenario "apt installs it, kestrel starts and ends, apt removes it"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >"$E2E_WORK/apt.log" 2>&1 ||
    fail "apt could not install the package: $(tail -20 "$E2E_WORK/apt.log")"
remove_package() { apt-get remove -y -q -o DPkg::Lock::Timeout=120 kestrel >>"$E2E_WORK/apt.log" 2>&1; }
trap 'remove_package; e2e_end' EXIT
expect_equal "$(/usr/bin/kestrel --version)" "kestrel $(dpkg-deb -f "$deb" Version)" "the installed kestrel's version"
rom=$E2E_WORK/game.bin
make_rom "$rom" 64
cp "$rom" "$E2E_WORK/original.bin"
QT_QPA_PLATFORM=offscreen /usr/bin/kestrel "$rom" >"$E2E_WORK/kestrel.log" 2>&1 &
KESTREL_PID=$!
E2E_PIDS+=("$KESTREL_PID")
# The settings folder appears once the main window's load has read the settings.
wait_until "the installed kestrel has loaded the file" test -d "$XDG_CONFIG_HOME/Kestrel"
kill -TERM "$KESTREL_PID"
wait_kestrel_ended 0
expect_same_file "$rom" "$E2E_WORK/original.bin"
[ -f "$XDG_CONFIG_HOME/Kestrel/Kestrel.ini" ] || fail "the installed kestrel wrote no settings on its close"
remove_package || fail "apt could not remove the package: $(tail -20 "$E2E_WORK/apt.log")"
trap e2e_end EXIT
[ ! -e /usr/bin/kestrel ] || fail "/usr/bin/kestrel is still there after the removal"
