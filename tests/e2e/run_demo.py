#!/usr/bin/env python3
"""The demo of scripts/run: Fendrel.exe on the simulated LAN. With a screen
of the user's own (interactive) it runs until the window is closed; on the
private Xvfb screen it waits for the listed fleet, saves a screenshot of the
main window and closes the program.

    run_demo.py FENDREL_EXE SCREENSHOT_DIR interactive|shot
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fendrel_ui import Fendrel  # noqa: E402

exe, shots, mode = sys.argv[1:4]
app = Fendrel(exe, shots, "demo").start()
if mode == "interactive":
    sys.exit(app.proc.wait())
try:
    def listed(d):
        lan = app.control(106, "lan_found", d)
        return lan is not None and lan["enabled"] and any(c["visible"] for c in app.controls(106, "lv_device", d))
    d = app.wait_for(listed, timeout=30, what="the listed fleet")
    time.sleep(0.3)  # the last paint of the rows
    path = app.screenshot("main-window-" + time.strftime("%Y%m%d-%H%M%S"), app.window(106, app.dump())["rect"])
    print(f"screenshot: {path}")
finally:
    app.stop()
