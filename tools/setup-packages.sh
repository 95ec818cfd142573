#!/bin/sh
# Installs with apt-get the Debian packages that building, running and testing the package
# need, those that are missing only (through sudo when not run as root); silent when every one
# is there. The README's commands and CI both start with it.
#   tools/setup-packages.sh          install what is missing
#   tools/setup-packages.sh --list   print the packages, one a line
#   tools/setup-packages.sh --fuzz   the same with clang and libFuzzer, for the fuzz targets
set -eu

# Build: compiler, CMake, Ninja, GoogleTest, libpng, zlib, pkg-config; the window front end
# (SDL2); the terminal front end (ncurses' terminfo, chafa). Run: the console fonts that text
# is drawn with in pictures and the window. Tests and CI: clang-format, tmux, Xvfb, xdotool,
# valgrind.
PACKAGES="cmake g++ ninja-build pkg-config libgtest-dev libpng-dev zlib1g-dev libsdl2-dev
libncurses-dev libchafa-dev console-data clang-format tmux xvfb xdotool valgrind"

# The fuzz targets (CI, and fuzz/run.sh by hand) also want clang and its libFuzzer run time.
if [ "${1:-}" = "--fuzz" ]; then
    PACKAGES="$PACKAGES clang libclang-rt-14-dev"
    shift
fi

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' $PACKAGES
    exit 0
fi
if [ $# -gt 0 ]; then
    echo "usage: tools/setup-packages.sh [--fuzz] [--list]" >&2
    exit 2
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup-packages: no dpkg-query or apt-get here: install these yourself:" $PACKAGES >&2
    exit 0
fi

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup-packages: not root and no sudo: as root, run apt-get install$missing" >&2
    exit 1
fi
echo "setup-packages: installing$missing" >&2
# $missing unquoted: one word a package.
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
