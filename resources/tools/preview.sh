#!/bin/sh
# Redraws the pictures and writes one preview per skin, with the main
# window's controls roughed in on top, to the given folder (default
# /tmp/belvora-preview). The previews are for looking at, never for committing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/make_pictures.sh" --preview "${1:-/tmp/belvora-preview}"
