#!/usr/bin/env python3
"""The release packages, as a technician and an IT department use them.

Run by tests/release/release_test.sh through scripts/netns-run --wine with the
sample fleet (a fresh Wine prefix, the programs' broadcasts kept in the
namespace):
    release_e2e.py OLD_DIST NEW_DIST CA_CERT TSA_CERT ARTIFACT_DIR

OLD_DIST holds the packages of the project's version, signed with the
throwaway certificate CA_CERT and time-stamped by the test's server, whose
certificate is TSA_CERT; NEW_DIST those of a higher version, unsigned.

Packages: the file names, the MSI's name, version and manufacturer, and both
programs' version resources (in the MSI and in the zip) carry one version;
the signed files verify against the certificate and carry a time stamp that
verifies against the server's; the
unsigned ones carry no signature; the MSI has no custom action (nothing starts
after an install); the zip holds one folder with the programs, config.ini
(every key explained in Chinese and English) and a Chinese README.
Install: `msiexec /i /qn` puts the programs and config.ini under Program
Files, a Start menu shortcut with the icon and an uninstall entry; the
installed Fendrel.exe lists the fleet. Upgrade: the higher version's MSI
replaces the programs in place (one uninstall entry, the new version) and
keeps the edited config.ini. Uninstall: `msiexec /x /qn` removes the programs,
the shortcut and the entry, and leaves the edited config.ini. Portable: the
zip unpacked into a read-only folder lists the fleet, leaves the folder as it
was and logs under %TEMP%.
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from fendrel_ui import Fendrel  # noqa: E402

old_dist, new_dist, ca_cert, tsa_cert, artifacts = sys.argv[1:6]
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FLEET = os.path.join(ROOT, "tools", "sim", "fleets", "sample.json")
MAIN = 106
PREFIX = os.environ["WINEPREFIX"]
RUN_DIR = os.environ["FENDREL_RUN_DIR"]
INSTALL_DIR = os.path.join(PREFIX, "drive_c", "Program Files", "Fendrel")
# A per-machine install puts the shortcut into the common Start menu; Wine's
# msi resolves ProgramMenuFolder to the installing user's one whatever ALLUSERS
# says, so either place counts (but only one of them).
SHORTCUTS = [os.path.join(PREFIX, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                          "Fendrel.lnk"),
             os.path.join(PREFIX, "drive_c", "users", os.environ.get("USER", "root"), "AppData", "Roaming",
                          "Microsoft", "Windows", "Start Menu", "Programs", "Fendrel.lnk")]
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


# --- the packages -----------------------------------------------------------

def packages(dist):
    """(version, msi, zip) of a dist folder, which must hold exactly the two."""
    names = sorted(os.listdir(dist))
    found = [m.group(1) for m in (re.fullmatch(r"Fendrel-(\d+\.\d+\.\d+)-x64\.msi", n) for n in names) if m]
    version = found[0] if found else None
    expected = sorted([f"Fendrel-{version}-x64.msi", f"Fendrel-{version}-x64-portable.zip"])
    if not check(version and names == expected, f"{dist} holds {expected}, not {names}"):
        raise SystemExit("\n".join(failures))
    return version, os.path.join(dist, f"Fendrel-{version}-x64.msi"), \
        os.path.join(dist, f"Fendrel-{version}-x64-portable.zip")


def version_resource(path):
    """FileVersion, ProductVersion and the fixed block's two versions (as
    "a.b.c.d") of a PE file's version resource, read from the bytes."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    directories = opt + (112 if struct.unpack_from("<H", data, opt)[0] == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]

    def offset(rva):
        for i in range(sections):
            vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, opt + optional_size + 40 * i + 8)
            if va <= rva < va + max(vsize, raw_size):
                return rva - va + raw
        raise ValueError(f"RVA {rva:#x} outside the sections")

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        return [struct.unpack_from("<II", data, base + directory + 16 + 8 * i) for i in range(named + ids)]

    for name, target in entries(0):
        if name == 16:  # RT_VERSION: the first name, the first language
            target = entries(target & 0x7FFFFFFF)[0][1]
            target = entries(target & 0x7FFFFFFF)[0][1]
            rva, size = struct.unpack_from("<II", data, base + target)
            blob = data[offset(rva):offset(rva) + size]
            break
    else:
        return None
    fixed = blob.find(struct.pack("<I", 0xFEEF04BD))
    fms, fls, pms, pls = struct.unpack_from("<IIII", blob, fixed + 8)
    text = blob.decode("utf-16-le", errors="replace")

    def string(key):
        m = re.search(key + "\0+([^\0]*)", text)
        return m.group(1) if m else None

    def four(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    return {"FileVersion": string("FileVersion"), "ProductVersion": string("ProductVersion"),
            "fixed file": four(fms, fls), "fixed product": four(pms, pls)}


def subsystem_version(path):
    """The PE header's subsystem version: Windows refuses to start a program
    that asks for a newer one than itself (Windows 7 is 6.1)."""
    data = open(path, "rb").read()
    opt = struct.unpack_from("<I", data, 0x3C)[0] + 24
    return struct.unpack_from("<HH", data, opt + 48)


def check_versions(path, version, where):
    got = version_resource(path)
    want = {"FileVersion": version, "ProductVersion": version, "fixed file": version + ".0",
            "fixed product": version + ".0"}
    check(got == want, f"{where}: version resource {got}, expected {want}")


def msi_table(msi, table):
    """The rows of an MSI table as dicts (msiinfo export's tab-separated text)."""
    out = subprocess.run(["msiinfo", "export", msi, table], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    lines = out.stdout.splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def signature(path):
    """'none', 'valid' or 'invalid', and whether a time stamp from the test's
    server is present (verify exits 0 even when the stamp does not verify, so
    its report is read)."""
    out = subprocess.run(["osslsigncode", "verify", "-CAfile", ca_cert, "-TSA-CAfile", tsa_cert, "-in", path],
                         capture_output=True, text=True)
    text = out.stdout + out.stderr
    if "No signature found" in text or "MSI file has no signature" in text:
        return "none", False
    stamped = "Timestamp Server Signature verification: ok" in text
    return ("valid" if out.returncode == 0 else "invalid"), stamped


def check_package(dist, signed):
    version, msi, zip_path = packages(dist)
    props = {r["Property"]: r["Value"] for r in msi_table(msi, "Property") or []}
    check(props.get("ProductName") == "Fendrel", f"{msi}: ProductName {props.get('ProductName')}")
    check(props.get("ProductVersion") == version, f"{msi}: ProductVersion {props.get('ProductVersion')}")
    check(props.get("Manufacturer") == "Tarnwick Networks", f"{msi}: Manufacturer {props.get('Manufacturer')}")
    check(msi_table(msi, "CustomAction") == [], f"{msi}: no custom action (nothing starts after an install)")
    components = {r["Component"]: int(r["Attributes"]) for r in msi_table(msi, "Component") or []}
    check(components.get("ConfigIni", 0) & 0x90 == 0x90,
          f"{msi}: config.ini's component is permanent and never overwritten: {components}")

    files = {}
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["msiextract", "-C", tmp, msi], check=True, capture_output=True)
        for folder, _, names in os.walk(tmp):
            for n in names:
                files["msi:" + n] = os.path.join(folder, n)
        with zipfile.ZipFile(zip_path) as z:
            top = f"Fendrel-{version}-x64-portable/"
            listed = sorted(z.namelist())
            want = sorted([top] + [top + n for n in ("Fendrel.exe", "fendrelctl.exe", "config.ini", "README.txt")])
            check(listed == want or listed == want[1:], f"{zip_path}: {listed}")
            z.extractall(tmp + "/zip")
            for n in ("Fendrel.exe", "fendrelctl.exe", "config.ini", "README.txt"):
                files["zip:" + n] = os.path.join(tmp, "zip", top, n)
        check(sorted(k for k in files if k.startswith("msi:")) == ["msi:Fendrel.exe", "msi:config.ini",
                                                                   "msi:fendrelctl.exe"],
              f"{msi} installs {sorted(files)}")
        for key in ("msi:Fendrel.exe", "msi:fendrelctl.exe", "zip:Fendrel.exe", "zip:fendrelctl.exe"):
            if key in files and os.path.exists(files[key]):
                check_versions(files[key], version, f"{dist} {key}")
                check(subsystem_version(files[key]) <= (6, 1),
                      f"{dist} {key}: starts on Windows 7 (subsystem {subsystem_version(files[key])})")
        for key, path in [(k, files[k]) for k in ("msi:Fendrel.exe", "msi:fendrelctl.exe",
                                                  "zip:Fendrel.exe", "zip:fendrelctl.exe") if k in files] + \
                [("msi", msi)]:
            state, stamped = signature(path)
            if signed:
                check(state == "valid" and stamped, f"{dist} {key}: signature {state}, time stamp {stamped}")
            else:
                check(state == "none", f"{dist} {key}: unsigned without a certificate, found {state}")
        if os.path.exists(files.get("zip:config.ini", "")):
            check(open(files["zip:config.ini"], "rb").read() == open(files["msi:config.ini"], "rb").read(),
                  "the zip and the MSI ship the same config.ini")
            check_config(files["zip:config.ini"])
            readme = open(files["zip:README.txt"], encoding="utf-8-sig").read()
            check(re.search("[\u4e00-\u9fff]{20}", readme) and "6063" in readme and "6064" in readme,
                  "README.txt is in Chinese and names the firewall's ports")
    return version, msi, zip_path


def check_config(path):
    """Every key of the shipped config.ini has a comment above it in Chinese and
    one in English; the file starts with a byte-order mark (Notepad of
    Windows 7 reads UTF-8 without one as the ANSI code page)."""
    raw = open(path, "rb").read()
    check(raw.startswith(b"\xef\xbb\xbf") and b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""),
          "config.ini: UTF-8 with a byte-order mark, CRLF lines")
    comments, keys = [], []
    for line in raw.decode("utf-8-sig").splitlines():
        if line.startswith(";"):
            comments.append(line)
        elif "=" in line:
            zh = any(re.search("[\u4e00-\u9fff]", c) for c in comments)
            en = any(re.fullmatch(r";[ -~]*[A-Za-z]{4,}[ -~]*", c) for c in comments)
            check(zh and en, f"config.ini: {line.split('=')[0]} has a Chinese and an English comment")
            keys.append(line.split("=")[0])
            comments = []
        elif not line.strip():
            pass
        else:
            comments = []
    check(len(keys) >= 5, f"config.ini: keys {keys}")


# --- Windows Installer under Wine --------------------------------------------

def wine(*args, timeout=120):
    return subprocess.run(["wine", *args], capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL)


def msiexec(action, msi, name):
    log = os.path.join(RUN_DIR, name + ".log")
    started = time.monotonic()
    rc = wine("msiexec", action, "Z:" + msi.replace("/", "\\"), "/qn", "/l*v",
              "Z:" + log.replace("/", "\\")).returncode
    print(f"msiexec {action} {os.path.basename(msi)}: exit {rc} in {time.monotonic() - started:.1f} s", flush=True)
    if not check(rc == 0, f"msiexec {action} {os.path.basename(msi)} exits 0, got {rc} (log kept)"):
        os.makedirs(artifacts, exist_ok=True)
        subprocess.run(["cp", log, artifacts])
    return rc


def uninstall_entries():
    """{product code: {value: data}} of the uninstall entries named Fendrel."""
    out = wine("reg", "query", UNINSTALL_KEY, "/s").stdout
    entries, current = {}, None
    for line in out.splitlines():
        if line.startswith("HKEY_"):
            current = line.rsplit("\\", 1)[-1]
            entries[current] = {}
        elif current and line.strip():
            parts = line.split(None, 2)
            if len(parts) == 3:
                entries[current][parts[0]] = parts[2]
    return {k: v for k, v in entries.items() if v.get("DisplayName") == "Fendrel"}


def installed(name):
    return os.path.join(INSTALL_DIR, name)


def windows_path(path):
    """The prefix's file for a C: path."""
    return os.path.join(PREFIX, "drive_c", *path[3:].split("\\"))


def check_shortcut():
    """One Start menu shortcut, to the installed Fendrel.exe, with an icon."""
    found = [p for p in SHORTCUTS if os.path.isfile(p)]
    if not check(len(found) == 1, f"one Start menu shortcut: {found}"):
        return
    lnk = open(found[0], "rb").read()
    check(b"C:\\Program Files\\Fendrel\\Fendrel.exe\0" in lnk, "the shortcut starts the installed Fendrel.exe")
    text = lnk[lnk.find(b"C\0:\0"):].decode("utf-16-le", errors="replace")
    icons = re.findall(r"C:\\[^\0]*\.ico", text)
    icon = windows_path(icons[-1]) if icons else ""
    check(os.path.isfile(icon) and open(icon, "rb").read(4) == b"\0\0\1\0",
          f"the shortcut's icon is an icon file: {icons}")


def list_fleet(exe, name):
    """Starts `exe`, waits until it lists the whole fleet, closes it."""
    with open(FLEET, encoding="utf-8") as f:
        macs = sorted(a["mac"].replace(":", "-") for a in json.load(f)["appliances"])
    app = Fendrel(exe, artifacts, name).start()
    try:
        def listed(d):
            lan = app.control(MAIN, "lan_found", d)
            rows = [c for c in app.controls(MAIN, "lv_mac_path", d) if c["visible"]]
            return lan is not None and lan["enabled"] and len(rows) == len(macs)
        d = app.wait_for(listed, timeout=40, what=f"{name}: {len(macs)} rows")
        shown = sorted(c["text"] for c in app.controls(MAIN, "lv_mac_path", d) if c["visible"])
        check(shown == macs, f"{name}: the fleet's MACs are listed: {shown}")
        app.screenshot(name, app.window(MAIN, d)["rect"])
    except AssertionError as e:
        check(False, str(e))
    finally:
        app.stop()


def test_install_upgrade_uninstall(old, new):
    old_version, old_msi, _ = old
    new_version, new_msi, _ = new
    msiexec("/i", old_msi, "install")
    for n in ("Fendrel.exe", "fendrelctl.exe", "config.ini"):
        check(os.path.isfile(installed(n)), f"install: Program Files\\Fendrel\\{n}")
    if os.path.isfile(installed("Fendrel.exe")):
        check_versions(installed("Fendrel.exe"), old_version, "installed Fendrel.exe")
    check_shortcut()
    entries = uninstall_entries()
    entry = list(entries.values())[0] if len(entries) == 1 else {}
    check(entry.get("DisplayVersion") == old_version and entry.get("Publisher") == "Tarnwick Networks"
          and entry.get("NoModify") == "0x1", f"install: one uninstall entry of version {old_version}: {entries}")

    list_fleet(installed("Fendrel.exe"), "installed")

    # The technician's own settings, which no later package may touch.
    with open(installed("config.ini"), "ab") as f:
        f.write(b"; edited here\r\n")
    edited = open(installed("config.ini"), "rb").read()

    msiexec("/i", new_msi, "upgrade")
    check_versions(installed("Fendrel.exe"), new_version, "upgraded Fendrel.exe")
    check_versions(installed("fendrelctl.exe"), new_version, "upgraded fendrelctl.exe")
    check(open(installed("config.ini"), "rb").read() == edited, "upgrade: the edited config.ini is kept")
    after = uninstall_entries()
    check(len(after) == 1 and list(after.values())[0].get("DisplayVersion") == new_version
          and set(after) != set(entries), f"upgrade: the entry of {new_version} replaces the old one: {after}")
    check_shortcut()

    msiexec("/x", new_msi, "uninstall")
    for n in ("Fendrel.exe", "fendrelctl.exe"):
        check(not os.path.exists(installed(n)), f"uninstall: {n} removed")
    check(not any(map(os.path.exists, SHORTCUTS)), "uninstall: the shortcut removed")
    check(not uninstall_entries(), "uninstall: the entry removed")
    check(os.path.isfile(installed("config.ini")) and open(installed("config.ini"), "rb").read() == edited,
          "uninstall: the edited config.ini stays")


def test_portable(zip_path):
    folder = os.path.join(RUN_DIR, "usb")
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(folder)
    top = os.path.join(folder, os.listdir(folder)[0])

    def snapshot():
        return sorted((n, os.stat(os.path.join(top, n)).st_size, os.stat(os.path.join(top, n)).st_mtime_ns)
                      for n in os.listdir(top))

    # Read-only as on a write-protected stick. Root ignores the mode bits, so
    # the folder is also made immutable where the file system allows it; the
    # snapshot catches a write either way.
    subprocess.run(["chmod", "-R", "a-w", top], check=True)
    immutable = subprocess.run(["chattr", "+i", top], capture_output=True).returncode == 0
    before, logs_before = snapshot(), set(Fendrel.log_files())
    try:
        list_fleet(os.path.join(top, "Fendrel.exe"), "portable")
    finally:
        if immutable:
            subprocess.run(["chattr", "-i", top])
        subprocess.run(["chmod", "-R", "u+w", top])
    check(snapshot() == before, f"portable: the folder is left as it was: {before} -> {snapshot()}")
    check(set(Fendrel.log_files()) - logs_before, "portable: the run logs under %TEMP%")
    print(f"portable: read-only folder{' (immutable)' if immutable else ''}", flush=True)


def main():
    t0 = time.monotonic()
    old = check_package(old_dist, signed=True)
    new = check_package(new_dist, signed=False)
    check(tuple(map(int, new[0].split("."))) > tuple(map(int, old[0].split("."))),
          f"{new[0]} is higher than {old[0]}")
    old_codes = {r["Property"]: r["Value"] for r in msi_table(old[1], "Property") or []}
    new_codes = {r["Property"]: r["Value"] for r in msi_table(new[1], "Property") or []}
    check(old_codes.get("UpgradeCode") and old_codes.get("UpgradeCode") == new_codes.get("UpgradeCode")
          and old_codes.get("ProductCode") != new_codes.get("ProductCode"),
          "both versions share the UpgradeCode and have product codes of their own")
    print(f"packages checked in {time.monotonic() - t0:.1f} s", flush=True)
    test_install_upgrade_uninstall(old, new)
    test_portable(old[2])
    print(f"release e2e: {time.monotonic() - t0:.1f} s", flush=True)
    for f in failures:
        print("FAIL:", f)
    print(f"release: {'FAILED' if failures else 'passed'} ({len(failures)} failures)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
