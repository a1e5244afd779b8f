# Shared settings of the scripts. Sourced, not run.
FENDREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FENDREL_OPT="${FENDREL_OPT:-/opt/fendrel}"
FENDREL_DEPS_DIR="$FENDREL_OPT/deps"
FENDREL_WINE_TEMPLATE="$FENDREL_OPT/wineprefix-template"
FENDREL_BUILD="${FENDREL_BUILD:-$FENDREL_ROOT/build}"

# Wine as our users' machines look: Chinese locale (language 2052, code page
# 936), quiet, no prompts for the .NET and HTML engines.
fendrel_wine_env() {
    export LANG=zh_CN.UTF-8
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEARCH=win64
}

# Makes a private copy of the template prefix at $1 (once).
fendrel_wine_prefix() {
    local dest="$1"
    if [ ! -f "$dest/system.reg" ]; then
        mkdir -p "$(dirname "$dest")"
        rm -rf "$dest"
        # Hard links keep the copy cheap (the prefix holds ~700 MB of DLLs that
        # are only read); the registry files, which Wine rewrites, are copied.
        cp -al "$FENDREL_WINE_TEMPLATE" "$dest"
        local f
        for f in "$dest"/*.reg; do cp --remove-destination "$FENDREL_WINE_TEMPLATE/$(basename "$f")" "$f"; done
    fi
}
