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

# With FENDREL_WINE_DPI set (96, 120, 144, 192...), makes it the system DPI of
# the prefix $WINEPREFIX (HKCU\Control Panel\Desktop\LogPixels) and ends the
# prefix's Wine server: the next one reads it at start. The rest of the
# arguments prefix the commands (`ip netns exec NS`).
fendrel_wine_dpi() {
    [ -n "${FENDREL_WINE_DPI:-}" ] || return 0
    "$@" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$FENDREL_WINE_DPI" /f \
        >/dev/null 2>&1 </dev/null
    "$@" wineserver -k 2>/dev/null || true
    "$@" wineserver -w 2>/dev/null || true
}

# Starts an Xvfb screen on a display number that no other server holds
# (-displayfd: the server picks it, so runs side by side never collide) and a
# compositor on it, so that layered windows blend as on Windows. Writes the
# number to the file $1 and the two process ids to the file $2; the rest of
# the arguments prefix both commands (`ip netns exec NS`). Each runs in a
# session of its own: a terminal's Ctrl+C or a killed process group does not
# take the screen from under the programs still drawing on it; whoever starts
# the screen ends it (scripts/netns-run, scripts/test).
fendrel_start_screen() {
    local out="$1" pids="$2" xvfb
    shift 2
    "$@" setsid Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp >"$out" 2>/dev/null </dev/null 9>&- &
    xvfb=$!
    for _ in $(seq 1 200); do
        [ -s "$out" ] && break
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
        sleep 0.05
    done
    [ -s "$out" ] || { kill "$xvfb"; echo "Xvfb did not become ready" >&2; return 1; }
    DISPLAY=":$(cat "$out")" "$@" setsid xcompmgr -n >/dev/null 2>&1 </dev/null 9>&- &
    echo "$xvfb $!" >"$pids"
}

# Windows programs that create windows need an X display. Uses $DISPLAY when
# set. Otherwise a shared screen, named by FENDREL_DISPLAY_NUM (87 unless a
# test asks for a screen apart from the others): under scripts/test, which
# sets FENDREL_SESSION, the screen belongs to that run and ends with it;
# without one it is display :NUM itself, started once and left for the next
# caller. Started in the machine's own network namespace, so that removing a
# test namespace does not take it along. The servers must not inherit the
# lock's descriptor: they would hold the lock for their whole life, and the
# next caller that finds no display yet (a test started at the same moment)
# would wait for it forever.
fendrel_display() {
    if [ -n "${DISPLAY:-}" ]; then return 0; fi
    local num="${FENDREL_DISPLAY_NUM:-87}"
    if [ -n "${FENDREL_SESSION:-}" ]; then
        local rec="$FENDREL_SESSION/display-$num"
        (
            flock 9
            if [ ! -s "$rec" ] || ! DISPLAY=":$(cat "$rec")" xdpyinfo >/dev/null 2>&1; then
                fendrel_start_screen "$rec" "$rec.pids"
            fi
        ) 9>"$rec.lock" || return 1
        export DISPLAY=":$(cat "$rec")"
        return 0
    fi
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

# The processes of a run of scripts/test: everything it starts inherits
# FENDREL_SESSION, also what detaches itself (setsid, Wine's servers). Prints
# their ids, leaving out the caller and its own subshell.
fendrel_session_pids() {
    local d pid
    for d in /proc/[0-9]*; do
        pid="${d#/proc/}"
        [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
        tr '\0' '\n' 2>/dev/null <"$d/environ" | grep -qxF "FENDREL_SESSION=$FENDREL_SESSION" && echo "$pid"
    done
}
