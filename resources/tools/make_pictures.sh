#!/bin/sh
# Builds the picture generator and redraws resources/pictures/*.png.
# Any extra arguments go to the generator (e.g. --preview /tmp/belvora-preview).
# Needs the Qt 6 Gui development files and the fonts fonts-wqy-microhei and
# fonts-urw-base35.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/../pictures"
build=$(mktemp -d "${TMPDIR:-/tmp}/make_pictures.XXXXXX")
trap 'rm -rf "$build"' EXIT INT TERM

# Qt 6 is built with reduced relocations, so code using it must be position independent.
g++ -std=c++20 -O2 -fPIC -Wall -Wextra -o "$build/make_pictures" "$here/make_pictures.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$build} QT_QPA_PLATFORM=offscreen "$build/make_pictures" "$pictures" "$@"
