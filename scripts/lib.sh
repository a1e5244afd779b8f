# Shared settings of the scripts. Sourced, not run.
FENDREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FENDREL_OPT="${FENDREL_OPT:-/opt/fendrel}"
FENDREL_DEPS_DIR="$FENDREL_OPT/deps"
FENDREL_WINE_TEMPLATE="$FENDREL_OPT/wineprefix-template"
FENDREL_BUILD="${FENDREL_BUILD:-$FENDREL_ROOT/build}"

# Wine as our users' machines look: Chinese locale (language 2052, code page
# 936), quiet, no prompts for the .NET and HTML engines. LANG alone is not
# enough: Wine reads LC_ALL first, and a machine-wide LC_ALL would win.
# FENDREL_WINE_LOCALE picks another locale (a test of the English fallback).
fendrel_wine_env() {
    local loc="${FENDREL_WINE_LOCALE:-zh_CN.UTF-8}"
    export LANG="$loc" LC_ALL="$loc"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEARCH=win64
}

# Makes a private copy of the template prefix at $1 (once). Test programs
# start in parallel, so the first copy is made under a lock.
fendrel_wine_prefix() {
    local dest="$1"
    [ -f "$dest/.fendrel-copied" ] && return 0
    mkdir -p "$(dirname "$dest")"
    (
        flock 9
        if [ ! -f "$dest/.fendrel-copied" ]; then
            rm -rf "$dest"
            # Hard links keep the copy cheap (the prefix holds ~700 MB of DLLs that
            # are only read); the registry files, which Wine rewrites, are copied.
            cp -al "$FENDREL_WINE_TEMPLATE" "$dest"
            local f
            for f in "$dest"/*.reg; do cp --remove-destination "$FENDREL_WINE_TEMPLATE/$(basename "$f")" "$f"; done
            touch "$dest/.fendrel-copied"
        fi
    ) 9>"$dest.lock"
}

# Windows programs that create windows need an X display. Uses $DISPLAY when
# set; otherwise a shared Xvfb (with a compositor, so that layered windows
# blend as on Windows) that is started once, in the machine's own network
# namespace so that removing a test namespace does not take it along.
# The servers must not inherit the lock's descriptor: they would hold the lock
# for their whole life, and the next caller that finds no display yet (a test
# started at the same moment) would wait for it forever.
fendrel_display() {
    if [ -n "${DISPLAY:-}" ]; then return 0; fi
    local num="${FENDREL_DISPLAY_NUM:-87}"
    export DISPLAY=":$num"
    if xdpyinfo >/dev/null 2>&1; then return 0; fi
    (
        flock 9
        if ! xdpyinfo >/dev/null 2>&1; then
            setsid Xvfb ":$num" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 < /dev/null 9>&- &
            for _ in $(seq 1 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
            setsid xcompmgr -n >/dev/null 2>&1 < /dev/null 9>&- &
        fi
    ) 9>"/tmp/fendrel-xvfb-$num.lock"
}
