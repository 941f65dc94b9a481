#!/usr/bin/env bash
# Builds the Debian package zarnik_VERSION_ARCH.deb in build-deb/ (CPack's
# DEB generator over the install rules of cmake/install.cmake), then checks
# it: the files it holds, its dependencies (the SDL libraries, nothing of
# the build), the manual pages through man -l, and that the programs taken
# out of it find their data from where they lie.
# Installs what the build needs first. Install the package with:
#   apt-get install ./build-deb/zarnik_*.deb
# Usage: scripts/package-deb.sh [BUILD_DIR]   (default build-deb; JOBS sets the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
bash scripts/setup-deps.sh

fail() {
    echo "package check: $*" >&2
    exit 1
}

# Installed under /usr, for any x86-64 machine (no POPCNT), without tests.
JOBS=$jobs bash scripts/build-profiled.sh "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DZARNIK_POPCNT=OFF -DZARNIK_TESTS=OFF -DZARNIK_SDL=ON >/dev/null
rm -f "$build"/zarnik_*.deb
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
    tail -20 "$build/cpack.log" >&2
    fail "cpack failed (whole output in $build/cpack.log)"
fi
deb=$(ls "$build"/zarnik_*.deb)
echo "package: $deb"

listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for f in /usr/games/zarnik /usr/games/zarnik-gp2x \
    /usr/share/games/zarnik/book.dat /usr/share/games/zarnik/help.txt \
    /usr/share/games/zarnik/images/splash.png /usr/share/games/zarnik/graphics/default/keys.png \
    /usr/share/man/man6/zarnik.6.gz /usr/share/man/man6/zarnik-gp2x.6.gz \
    /usr/share/games/plugins/xboard/zarnik.eng /usr/share/games/plugins/logos/zarnik.png \
    /usr/share/applications/zarnik-gp2x.desktop /usr/share/icons/hicolor/64x64/apps/zarnik-gp2x.png \
    /usr/share/metainfo/zarnik-gp2x.metainfo.xml; do
    grep -qx "$f" <<<"$listing" || fail "$f is missing"
done
# Nothing of the build tree or the sources, nothing outside /usr.
if grep -vE '^/(usr(/.*)?)?/?$' <<<"$listing" | grep -q .; then fail "files outside /usr"; fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libsdl1.2debian libsdl-image1.2 libpng16-16 libc6 libstdc\\+\\+6; do
    grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done
grep -q -- '-dev' <<<"$depends" && fail "Depends names a development package"

# The manual pages read without a warning.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
for page in "$work"/root/usr/share/man/man6/*.6.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# Taken out of the package anywhere, the engine plays from the book beside
# it (not from the build folder, not from /usr).
mkdir "$work/empty"
answer=$(cd "$work/empty" && printf 'xboard off\nbk\nquit\n' | "$work/root/usr/games/zarnik")
grep -q "Read opening book ($work/root/usr/share/games/zarnik/book.dat)" <<<"$answer" ||
    fail "the unpacked engine did not read its own book: $answer"
echo "package check: files, dependencies, manual pages and the book's place are right"
