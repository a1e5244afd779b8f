"""Driving Fendrel.exe like a person: start it under Wine (inside the
namespace harness, scripts/netns-run --wine), read where its controls are from
the control-tree dump (FENDREL_UI_DUMP), click and type with xdotool, and keep
screenshots as test artifacts.

Never use this outside scripts/netns-run: the program's start-up discovery
broadcasts on the first network adapter.
"""
import atexit
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

# The stall benchmark (bench/ui_stalls.py) runs the flows with these: every
# Fendrel.exe started here then logs its slow messages (config.ini SLOWMSG),
# and at exit their log lines are appended to the file it names.
SLOWMSG = os.environ.get("FENDREL_BENCH_SLOWMSG")
SLOWMSG_OUT = os.environ.get("FENDREL_BENCH_SLOWMSG_OUT")


def _require_namespace():
    # The harness's variables, and this process inside the harness's host
    # namespace (the named one scripts/netns-run created), not merely with
    # its variables set.
    name = os.environ.get("FENDREL_NETNS_HOST", "")
    try:
        inside = bool(name) and os.stat("/proc/self/ns/net").st_ino == os.stat(f"/run/netns/{name}").st_ino
    except OSError:
        inside = False
    if not inside or not os.environ.get("WINEPREFIX"):
        raise SystemExit("fendrel_ui: run through scripts/netns-run --wine (the program broadcasts)")


def private_copy(exe, name, config=None):
    """A copy of Fendrel.exe in a folder of this run's own, with `config` as
    the config.ini beside it: the program reads config.ini next to itself, and
    other tests run from the build tree's folder at the same time."""
    folder = os.path.join(os.environ["FENDREL_RUN_DIR"], name)
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, os.path.basename(exe))
    shutil.copy2(exe, copy)
    if config is not None:
        with open(os.path.join(folder, "config.ini"), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(config)
    return copy


def _logging_slow_messages(exe, name):
    """`exe`, or in the stall benchmark a program that logs its slow messages:
    the config.ini beside it gets SLOWMSG (a private copy first, unless `exe`
    is one already), and loses a MASK that would hide the Warning lines."""
    if not SLOWMSG:
        return exe
    if not os.path.abspath(exe).startswith(os.path.abspath(os.environ["FENDREL_RUN_DIR"])):
        exe = private_copy(exe, name + "-slowmsg")
    ini = os.path.join(os.path.dirname(exe), "config.ini")
    text = open(ini, encoding="utf-8-sig").read() if os.path.exists(ini) else ""
    text = re.sub(r"(?im)^\s*MASK\s*=.*$", "", text)
    if re.search(r"(?im)^\[LOGGER\]", text):
        text = re.sub(r"(?im)^\[LOGGER\][^\n]*\n?", lambda m: m.group(0).rstrip("\r\n") + f"\nSLOWMSG={SLOWMSG}\n", text, 1)
    else:
        text += f"\n[LOGGER]\nSLOWMSG={SLOWMSG}\n"
    with open(ini, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)
    return exe


def _collect_slow_messages():
    """Appends the slow-message lines of every log of this run to SLOWMSG_OUT."""
    lines = []
    for path in Fendrel.log_files():
        with open(path, encoding="utf-8", errors="replace") as f:
            lines += [line.rstrip("\r\n") for line in f if "slow message: " in line]
    with open(SLOWMSG_OUT, "a", encoding="utf-8") as out:
        out.writelines(line + "\n" for line in lines)


if SLOWMSG and SLOWMSG_OUT:
    atexit.register(_collect_slow_messages)


# Every program started here ends with the flow, also when it fails or is
# stopped: a TERM (the harness passes one on) ends the flow as an exception
# does, running its finally blocks and the stop at exit.
_started = []


def _stop_started():
    for app in list(_started):
        app.stop()


atexit.register(_stop_started)
if signal.getsignal(signal.SIGTERM) == signal.SIG_DFL:
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))


class Fendrel:
    """One run of Fendrel.exe with its own dump file."""

    def __init__(self, exe, artifacts, name="fendrel"):
        _require_namespace()
        exe = _logging_slow_messages(exe, name)
        self.exe = exe
        self.artifacts = artifacts
        os.makedirs(artifacts, exist_ok=True)
        self.dump_path = os.path.join(os.environ["FENDREL_RUN_DIR"], f"{name}-ui.json")
        # First-paint stamps (ui/core/FirstPaint.h), one file per run.
        self.paint_path = os.path.join(os.environ["FENDREL_RUN_DIR"], f"{name}-paint.txt")
        self.proc = None

    # --- process ---
    def start(self, cwd=None, env=None):
        """Starts the program; `cwd` is its current folder, `env` adds to
        its environment (which the programs it starts inherit)."""
        for stale in (self.dump_path, self.dump_path + ".shown", self.paint_path):
            if os.path.exists(stale):
                os.remove(stale)
        env = dict(os.environ, FENDREL_UI_DUMP=self.dump_path, FENDREL_FIRST_PAINT_FILE=windows_path(self.paint_path),
                   **(env or {}))
        self.started = time.monotonic()
        self.proc = subprocess.Popen(["wine", self.exe], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self not in _started:
            _started.append(self)
        return self

    def run_second(self, timeout=30):
        """Starts another instance and waits for it; returns its exit code."""
        p = subprocess.run(["wine", self.exe], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=timeout)
        return p.returncode

    def wait_exit(self, timeout=15):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self in _started:
            _started.remove(self)

    # --- the control-tree dump ---
    def dump(self):
        try:
            with open(self.dump_path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"windows": []}

    def window(self, template_id, dump=None, hidden=False):
        """The shown window of the template (the program keeps a closed
        dialog's window hidden for its next run); with `hidden`, a hidden
        one too."""
        for w in (dump or self.dump())["windows"]:
            if w.get("id") == str(template_id) and (hidden or w.get("visible", True)):
                return w
        return None

    def first_paints(self, template_id):
        """The window of the template as each of its first paints after
        being shown drew it, oldest first."""
        try:
            with open(self.dump_path + ".shown", encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError:
            return []
        windows = [json.loads(l) for l in lines if l.strip()]
        return [w for w in windows if w.get("id") == str(template_id)]

    def controls(self, template_id, name=None, dump=None):
        w = self.window(template_id, dump)
        if w is None:
            return []
        return [c for c in w["controls"] if name is None or c["name"] == name]

    def control(self, template_id, name, dump=None):
        found = self.controls(template_id, name, dump)
        return found[0] if found else None

    def wait_for(self, predicate, timeout=20, what="condition"):
        """Polls the dump until predicate(dump) is true; returns that dump."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            d = self.dump()
            if predicate(d):
                return d
            if self.proc and self.proc.poll() is not None:
                raise AssertionError(f"Fendrel.exe exited ({self.proc.returncode}) waiting for {what}")
            time.sleep(0.1)
        raise AssertionError(f"timed out waiting for {what}")

    def row_control(self, ip, name, main=106):
        """The control `name` in the main window's row whose IP cell reads
        `ip`, scrolled (by the wheel, three lines a notch) into the list's
        view; None without one."""
        for _ in range(40):
            d = self.dump()
            view = self.control(main, "data_view", d)["rect"]
            cells = [c for c in self.controls(main, "lv_ip", d) if c["visible"] and c["text"] == ip]
            if not cells:
                return None
            top, bottom = cells[0]["rect"][1], cells[0]["rect"][3]
            found = [c for c in self.controls(main, name, d)
                     if c["visible"] and top <= (c["rect"][1] + c["rect"][3]) // 2 <= bottom]
            if found and found[0]["rect"][1] >= view[1] + 32 and found[0]["rect"][3] <= view[3]:
                return found[0]
            self.click({"rect": view}, button=5 if bottom > view[3] else 4)
            # The list paints the notch's new position and the dump follows
            # the paint: the row moved, or after 0.3 s it is at the list's end.
            self._wait_moved(main, ip, top, 0.3)
        return None

    def _wait_moved(self, main, ip, top, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            cells = [c for c in self.controls(main, "lv_ip") if c["visible"] and c["text"] == ip]
            if not cells or cells[0]["rect"][1] != top:
                return
            time.sleep(0.03)

    ROW_CELLS = ("lv_device", "lv_sn_last_four", "lv_status", "lv_ip", "lv_mac_path", "lv_adapter", "lv_version")

    def rows(self, main=106, dump=None):
        """The main window's shown rows, top to bottom (also those scrolled
        out of view): per row the texts of its cells by name, the text colour
        of each ("colour"), its rectangle and whether it is selected, the
        current row or marked new, and the tooltip of each cell ("tips")."""
        d = dump or self.dump()
        cells = {name: [c for c in self.controls(main, name, d) if c["visible"]] for name in self.ROW_CELLS}
        marks = {name: [c for c in self.controls(main, name, d) if c["visible"]]
                 for name in ("row_selected", "row_current", "lv_new")}
        view = self.control(main, "data_view", d)["rect"]

        def at(rect, y):
            return rect[1] <= y < rect[3]

        out = []
        for ip in cells["lv_ip"]:
            top, bottom = ip["rect"][1], ip["rect"][3]
            middle = (top + bottom) // 2
            row = {"rect": [view[0], top, view[2], bottom], "colour": {}}
            for name, found in cells.items():
                for c in found:
                    if at(c["rect"], middle):
                        row[name] = c["text"]
                        row["colour"][name] = c.get("textcolor")
                        row.setdefault("tips", {})[name] = c.get("tip", "")
            for name, found in marks.items():
                row[name] = any(at(c["rect"], middle) for c in found)
            out.append(row)
        return sorted(out, key=lambda r: r["rect"][1])

    # --- first-paint stamps ---
    def paints(self):
        """The program's first-paint stamps so far: (template id, ms since the
        process was created, ms since the click before it or None)."""
        try:
            with open(self.paint_path, encoding="ascii") as f:
                lines = [line.split() for line in f]
        except OSError:
            return []
        return [(int(t), float(age), None if float(click) < 0 else float(click))
                for t, age, click in (line for line in lines if len(line) == 3)]

    def wait_paint(self, template_id, after=0, timeout=20):
        """Waits for a stamp of `template_id` among the stamps past the first
        `after`; returns it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = [p for p in self.paints()[after:] if p[0] == template_id]
            if found:
                return found[0]
            if self.proc and self.proc.poll() is not None:
                raise AssertionError(f"{self.exe} exited waiting for the paint of {template_id}")
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for the paint of {template_id}")

    # --- real input ---
    @staticmethod
    def _xdotool(*args):
        subprocess.run(["xdotool", *map(str, args)], check=True)

    def click(self, control, button=1, modifiers=()):
        """A click in the middle of the control, with the keys in `modifiers`
        ("shift", "ctrl") held down."""
        l, t, r, b = control["rect"]
        self._xdotool("mousemove", (l + r) // 2, (t + b) // 2)
        time.sleep(0.15)  # the window sees the pointer arrive first, as with a hand
        for key in modifiers:
            self._xdotool("keydown", key)
        try:
            self._xdotool("click", button)
        finally:
            for key in reversed(modifiers):
                self._xdotool("keyup", key)

    def drag(self, start, end):
        """Presses the left button at `start`, moves to `end` in a few steps
        and lets go (a window dragged by its caption)."""
        self._xdotool("mousemove", *start)
        time.sleep(0.15)
        self._xdotool("mousedown", 1)
        time.sleep(0.2)
        for i in range(1, 6):
            x = start[0] + (end[0] - start[0]) * i // 5
            y = start[1] + (end[1] - start[1]) * i // 5
            self._xdotool("mousemove", x, y)
            time.sleep(0.1)
        self._xdotool("mouseup", 1)

    def hover_shots(self, point, before, after):
        """Screenshots with the pointer resting at `point`, just arrived and
        after a tooltip's delay; their paths."""
        self._xdotool("mousemove", *point)
        time.sleep(0.3)
        plain = self.screenshot(before)
        time.sleep(1.5)  # the tooltip's delay
        return plain, self.screenshot(after)

    def key(self, *keys):
        self._xdotool("key", *keys)

    # --- the keyboard ---
    def focused(self, template_id, dump=None):
        """The name of the window's focused control ("" for none); None
        without the window."""
        w = self.window(template_id, dump)
        return None if w is None else w.get("focus", "")

    def wait_focus(self, template_id, name, timeout=10):
        """Waits until the window's focus is on `name`; returns that dump."""
        return self.wait_for(lambda d: self.focused(template_id, d) == name, timeout=timeout,
                             what=f"the focus on {name} in window {template_id}")

    def keys(self, *keys, settle=0.25):
        """Presses each key in turn (xdotool names: "Tab", "shift+Tab",
        "alt+o"), letting the program paint after each."""
        for k in keys:
            self._xdotool("key", k)
            time.sleep(settle)

    def tab(self, template_id, back=False, settle=0.25):
        """Presses Tab (Shift+Tab with `back`) once; returns the name the
        focus is on then. The dump follows the paint of the focus's move; a
        focus that stays (a window of one stop) is read after `settle`."""
        before = self.focused(template_id)
        self._xdotool("key", "shift+Tab" if back else "Tab")
        end = time.monotonic() + settle
        while True:
            now = self.focused(template_id)
            if now != before or time.monotonic() >= end:
                return now
            time.sleep(0.03)

    def tab_to(self, template_id, name, limit=30, back=False):
        """Presses Tab (Shift+Tab with `back`) until `name` has the focus;
        returns the names the focus passed, in order, ending with `name`."""
        passed = []
        for _ in range(limit):
            now = self.tab(template_id, back)
            passed.append(now)
            if now == name:
                return passed
        raise AssertionError(f"Tab never reached {name} in window {template_id}: {passed}")

    def wait_gone(self, template_id, timeout=10):
        """Waits until no window of the template is in the dump."""
        return self.wait_for(lambda d: self.window(template_id, d) is None, timeout, f"window {template_id} to close")

    def type_text(self, text):
        self._xdotool("type", "--delay", 20, text)

    # --- pictures ---
    def screenshot(self, name, rect=None):
        path = os.path.join(self.artifacts, name + ".png")
        args = ["import", "-window", "root"]
        if rect:
            l, t, r, b = rect
            args += ["-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage"]
        subprocess.run(args + [path], check=True)
        return path

    @staticmethod
    def pixel(x, y):
        """The screen's colour at (x, y) as (r, g, b)."""
        out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                             capture_output=True, text=True).stdout
        rgb = out.splitlines()[-1].split("(")[1].split(")")[0].split(",") if "(" in out else ["0", "0", "0"]
        return tuple(int(float(v)) for v in rgb[:3])

    # --- the program's log ---
    @staticmethod
    def log_files():
        prefix = os.environ["WINEPREFIX"]
        return sorted(glob.glob(os.path.join(prefix, "drive_c", "users", "*", "*", "Temp", "Fendrel_Log", "*.log")) +
                      glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp", "Fendrel_Log", "*.log")) +
                      glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Local", "Temp",
                                             "Fendrel_Log", "*.log")))


def user_state():
    """The program's state.ini (%APPDATA%\\Fendrel) in the run's prefix as
    {"SECTION": {"KEY": value}}; empty without one."""
    prefix = os.environ["WINEPREFIX"]
    found = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming", "Fendrel", "state.ini"))
    state, section = {}, None
    if not found:
        return state
    with open(found[0], encoding="utf-8-sig", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = state.setdefault(line[1:-1].upper(), {})
            elif "=" in line and section is not None:
                key, value = line.split("=", 1)
                section[key.strip().upper()] = value.strip()
    return state


def x_windows():
    """The X windows on the screen's root, topmost first, as (id, name,
    [left, top, right, bottom]); Wine shows each top-level window as one."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    found = []
    for m in re.finditer(r'^\s+(0x[0-9a-f]+) (?:"(.*?)"|\(has no name\)).*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', out, re.M):
        w, h, x, y = (int(v) for v in m.group(3, 4, 5, 6))
        found.append((int(m.group(1), 16), m.group(2) or "", [x, y, x + w, y + h]))
    return found


def x_viewable(window):
    """Whether the X window is mapped and shown (xwininfo -children lists
    the unmapped ones too: a hidden dialog made ahead is one)."""
    out = subprocess.run(["xwininfo", "-id", hex(window)], capture_output=True, text=True).stdout
    return "IsViewable" in out


def x_top_viewable():
    """The topmost X window on the screen that is shown, or None."""
    return next((w for w, name, r in x_windows() if x_viewable(w)), None)


def x_window_at(title, rect):
    """The id of the X window titled `title` that covers `rect`, or None."""
    return next((w for w, name, r in x_windows() if name == title and r == list(rect)), None)


def x_focus():
    """The X window with the keyboard focus: Wine gives it to its foreground window."""
    out = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    return int(out) if out.isdigit() else None


def shown(app, template, name, dump=None):
    """The visible controls `name` of a window template."""
    return [c for c in app.controls(template, name, dump) if c["visible"]]


def text_of(app, template, name, dump=None):
    """The text of the first visible control `name`; None without one."""
    found = shown(app, template, name, dump)
    return found[0]["text"] if found else None


def press(app, template, name):
    """Clicks the first visible control `name` of a window template."""
    app.click(shown(app, template, name)[0])


MESSAGE_BOX = 206


def message_text(app):
    """Waits for a plain message box; returns its first line."""
    d = app.wait_for(lambda d: app.window(MESSAGE_BOX, d) is not None and shown(app, MESSAGE_BOX, "message_info", d),
                     timeout=10, what="a message box")
    return text_of(app, MESSAGE_BOX, "message_info", d)


def message_lines(app, dump=None):
    """The lines of a message box with several (a WiFi apply's), top to bottom."""
    return [text_of(app, MESSAGE_BOX, n, dump) for n in ("message_info", "message_info_2", "message_info_3")
            if shown(app, MESSAGE_BOX, n, dump)]


SETTING, DROPDOWN = 207, 2


def wifi_scanned(app):
    """A predicate on the dump: the settings' WiFi page has its scan's list."""
    def done(d):
        combo = app.control(SETTING, "wifi_select", d)
        loading = app.control(SETTING, "wifi_loading", d)
        return combo is not None and combo["enabled"] and loading is not None and not loading["visible"]
    return done


def wifi_list_open(app, d):
    """The network combo is checked while its list is open (the list's own
    window is not dumped again when it hides)."""
    combo = app.control(SETTING, "wifi_select", d)
    return combo is not None and combo["checked"] and app.window(DROPDOWN, d) is not None


def choose_network(app, name):
    """Opens the WiFi page's network list and picks the row `name`."""
    app.click(shown(app, SETTING, "wifi_select")[0])
    app.wait_for(lambda d: wifi_list_open(app, d), what="the network list")
    time.sleep(0.3)
    row = [c for c in shown(app, DROPDOWN, "value") if c["text"] == name]
    if not row:
        raise AssertionError(f"no row {name!r} in the list")
    app.click(row[0])
    app.wait_for(lambda d: not wifi_list_open(app, d), what="the list to close")
    app.wait_for(lambda d: text_of(app, SETTING, "wifi_select", d) == name, what=f"{name} chosen")


def clear_and_type(app, edit, text, settle=0.0):
    """Clicks `edit`, erases what it holds and types `text`. Backspace in an
    empty address edit moves to the previous one: only what is there is
    erased."""
    app.click(edit)
    if edit["text"]:
        app.key("ctrl+a", "BackSpace")
    if text:
        app.type_text(text)
    if settle:
        time.sleep(settle)


def close_message(app):
    """Closes the message box with Escape and waits for it to go."""
    app.key("Escape")
    app.wait_gone(MESSAGE_BOX)


def run_flow(name, main, failures, artifacts):
    """Runs a flow's `main`; a timed-out wait stops it as one more failure.
    Prints the failures and exits 1 with any, 0 without."""
    try:
        main()
    except AssertionError as e:
        failures.append(f"stopped: {e}")
    for f in failures:
        print("FAIL:", f)
    print(f"{name}: {'ok' if not failures else f'{len(failures)} failure(s)'} (artifacts in {artifacts})")
    sys.exit(1 if failures else 0)


def windows_path(path):
    """A Linux path as Windows programs under Wine see it (drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_reg(*args):
    """`wine reg ...` in the run's prefix; True when it succeeded."""
    return subprocess.run(["wine", "reg", *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def changed_pixels(before, after, rect):
    """How many pixels of `rect` (screen coordinates) differ between two shots."""
    l, t, r, b = rect
    crop = ["-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage"]
    out = subprocess.run(["compare", "-metric", "AE", "(", before, *crop, ")", "(", after, *crop, ")", "null:"],
                         capture_output=True, text=True)
    try:
        return int(float(out.stderr.split()[0]))
    except (IndexError, ValueError):
        return -1


def clipboard_text(previous=None, timeout=10):
    """The text on the clipboard (Wine hands it to X as UTF8_STRING) once it
    is something other than `previous`; None when it stays so."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                             capture_output=True, timeout=5)
        text = out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else None
        if text is not None and text != previous:
            return text
        time.sleep(0.2)
    return None


class clipboard_holding:
    """Puts `text` on the X clipboard for the block's length (Wine reads it
    from there for a paste); the xclip serving it ends with the block."""

    def __init__(self, text):
        self.text = text
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(self.text.encode("utf-8"))
        self.proc.stdin.close()
        time.sleep(0.3)
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        return False


def unplug(*names, fleet=1):
    """Takes the fleet's appliances of these names off the LAN (none: every
    one back); the fleet reads the list before each request."""
    path = os.environ["FENDREL_SIM_UNPLUGGED" + ("" if fleet == 1 else str(fleet))]
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write("".join(n + "\n" for n in names))
    os.replace(path + ".tmp", path)


def requests(kind=None, fleet=1):
    """The request log (one dict per request) of the fleet behind adapter
    `fleet` (netns-run --adapters with one --fleet per adapter)."""
    path = os.environ["FENDREL_SIM_LOG" + ("" if fleet == 1 else str(fleet))]
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        reqs = [json.loads(line) for line in f if line.strip()]
    return [r for r in reqs if kind is None or r.get("cmd") == kind]


def log_mark():
    """Where the fleet's request log ends now, for requests_since."""
    return len(requests())


def requests_since(mark):
    """The requests logged after log_mark() gave `mark`."""
    return requests()[mark:]


# --- the accessible tree (tests/e2e/accdump) ---
ROLE_LIST, ROLE_LIST_ITEM, ROLE_COLUMN_HEADER = 0x21, 0x22, 0x19
ROLE_TEXT, ROLE_PUSH_BUTTON, ROLE_STATIC_TEXT = 0x2A, 0x2B, 0x29
STATE_FOCUSED, STATE_PROTECTED = 0x4, 0x20000000


def accessible_tree(accdump, window, do=None, role=None):
    """A window's accessible tree as the accessibility client reads it from
    another process (through AccessibleObjectFromWindow): nested dicts with
    "name", "role", "state", "location" [x, y, w, h], "value" (when the
    element has one), "action" and "children". `window` is a dump's window.
    With `do`, the client also runs the default action of the first element
    so named (of `role`, when given); the tree is None when that failed."""
    out = os.path.join(os.environ["FENDREL_RUN_DIR"], "accessible.json")
    if os.path.exists(out):
        os.remove(out)
    args = ["wine", accdump, "--hwnd", window["window"], "--out", windows_path(out)]
    if do is not None:
        args += ["--do", do] + (["--role", str(role)] if role is not None else [])
    p = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    if p.returncode != 0 or not os.path.exists(out):
        sys.stderr.write(p.stderr.decode("utf-8", "replace"))
        return None
    with open(out, encoding="utf-8") as f:
        return json.load(f)


def accessible_elements(tree):
    """Every element of an accessible tree, depth-first."""
    if tree is None:
        return
    yield tree
    for child in tree.get("children", []):
        yield from accessible_elements(child)


def accessible_find(tree, name=None, role=None):
    """The elements of that name and role (either may be None)."""
    return [e for e in accessible_elements(tree)
            if (name is None or e.get("name") == name) and (role is None or e.get("role") == role)]
