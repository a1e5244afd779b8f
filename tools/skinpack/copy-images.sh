#!/usr/bin/env bash
# Gives a build the skin's images: copies them from another build's folder
# FROM (the native build's, which skin/make-images.sh filled) when that one
# was finished after every script that draws them last changed, else draws
# them itself. The images do not depend on the build: the win and release
# builds take the native build's rather than draw the same 500 again.
#
#   copy-images.sh FROM OUTDIR
set -euo pipefail
from="${1:?usage: copy-images.sh FROM OUTDIR}" out="${2:?usage: copy-images.sh FROM OUTDIR}"
skin="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../skin" && pwd)"
stamp="$from/.generated"
fresh=0
if [ -f "$stamp" ]; then
    fresh=1
    for script in "$skin/make-images.sh" "$skin"/images.d/*.sh; do
        [ "$stamp" -nt "$script" ] || { fresh=0; break; }
    done
fi
if [ "$fresh" = 0 ]; then
    exec "$skin/make-images.sh" "$out"
fi
rm -rf "$out"
mkdir -p "$out"
cp -a "$from/." "$out/"
rm -f "$out/.generated"
