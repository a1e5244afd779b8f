#!/usr/bin/env python3
"""The figures of one scripts/bench run beside their goals (README's Figures
table), read from the outputs that scripts/bench keeps in FOLDER:

    summary.py FOLDER

One row per figure: figure | measured | goal | met or missed. A figure
whose output is missing or unreadable shows as "not measured".
"""
import json
import os
import re
import sys

folder = sys.argv[1]


def text(name):
    try:
        with open(os.path.join(folder, name + ".txt"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def medians(name, field):
    """{benchmark name: median of `field`} of a Google Benchmark JSON output."""
    try:
        with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    return {b["run_name"]: b[field] for b in data.get("benchmarks", [])
            if b.get("aggregate_name") == "median" and field in b}


rows = []


def row(figure, measured, goal, met):
    rows.append((figure, measured if measured is not None else "not measured", goal,
                 "-" if measured is None else ("met" if met else "MISSED")))


# Discovery: every round all 100 replies.
rounds = [(int(r), float(w)) for r, w in re.findall(r"round \d+: (\d+) replies, ([0-9.]+) ms wall", text("discovery"))]
# The replies of 100 sticks come within 50 ms, and the exchange ends 2 s
# after the last (the time-out of silence).
if rounds:
    worst = max(w for _, w in rounds)
    row("discovery, 100 appliances", f"{min(r for r, _ in rounds)} replies at least, {worst:.1f} ms at most",
        "no reply lost, done 2 s after the last reply", all(r == 100 for r, _ in rounds) and worst < 2300)
else:
    row("discovery, 100 appliances", None, "no reply lost, done 2 s after the last reply", False)


def engine_rounds(name, per_adapter, adapters, burst_ms, figure):
    found = re.findall(r"round \d+: ([0-9 +]+) replies, ([0-9.]+) ms wall.*?(\d+) appliances merged", text(name))
    goal = f"every one of {per_adapter * adapters} listed, done about 2 s after the last reply"
    if not found:
        row(figure, None, goal, False)
        return
    worst = max(float(w) for _, w, _ in found)
    whole = all(sum(int(n) for n in r.split("+")) == per_adapter * adapters and int(m) == per_adapter * adapters
                for r, _, m in found)
    row(figure, f"{min(int(m) for _, _, m in found)} listed at least, {worst:.1f} ms at most", goal,
        whole and worst < burst_ms + 2300)


engine_rounds("discovery-engines", 100, 3, 50, "discovery, three adapters of 100 (engines, merged)")
engine_rounds("discovery-thousand", 1000, 1, 500, "discovery, 1,000 appliances on one adapter")


def ratio_row(figure, name, field, ours, theirs, goal, limit, higher_is_better=False):
    m = medians(name, field)
    if ours in m and theirs in m and m[theirs]:
        r = m[ours] / m[theirs]
        row(figure, f"{r:.2f} x", goal, r >= limit if higher_is_better else r <= limit)
    else:
        row(figure, None, goal, False)


ratio_row("HTTP parser against http-parser, RPC reply", "parser", "cpu_time", "Ours/a_rpc_reply",
          "HttpParserBaseline/a_rpc_reply", "at most 1.0 x", 1.0)
ratio_row("log against spdlog, lines/s, 1 thread", "log", "items_per_second", "BM_Fendrel/real_time/threads:1",
          "BM_Spdlog/real_time/threads:1", "at least 1.0 x", 1.0, higher_is_better=True)
ratio_row("signals against libsigc++, emit to 8", "signal", "cpu_time", "BM_EmitOurs/8", "BM_EmitLibsigc/8",
          "at most 1.5 x", 1.5)

m = re.search(r"whole skin load \(images decoded on first use\)\s+median\s+([0-9.]+) ms", text("skin"))
row("skin load", m and f"{float(m.group(1)):.1f} ms", "under 10 ms", bool(m) and float(m.group(1)) < 10)

lists = re.findall(r"(\w+): 1000 rows.*?insert \+ layout \+ paint \(goal < 50 ms\)\s+([0-9.]+) ms", text("list"), re.S)
for template, ms in lists or [("gallerylist", None)]:
    row(f"list of 1,000 rows ({template})", ms and f"{float(ms):.1f} ms", "under 50 ms", bool(ms) and float(ms) < 50)

# The main window's list of 1,000 appliances: each step's wall time, the
# repaint's part of it and the paints it took (listview_bench.cpp).
def main_list(label):
    m = re.search(re.escape(label) + r"[^\n]*?\s([0-9.]+) ms\s+([0-9.]+) ms\s+[0-9.]+ ms\s+(\d+)", text("list"))
    return (float(m.group(1)), float(m.group(2)), int(m.group(3))) if m else None


for figure, label in (("main list: sort 1,000 rows by IP", "sort 1,000 rows by IP"),
                      ("main list: filter 1,000 rows", "filter \"00-03\"")):
    step = main_list(label)
    row(figure, step and f"{step[0] - step[1]:.1f} ms ({step[0]:.1f} ms with the repaint)",
        "under 20 ms (the rows ordered or hidden and laid out)", bool(step) and step[0] - step[1] < 20)
step = main_list("refresh: 1,000 known appliances, every one changed")
row("main list: refresh of 1,000 known appliances, all changed", step and f"{step[0]:.1f} ms, {step[2]} paint(s)",
    "under 50 ms with its one paint", bool(step) and step[0] < 50 and step[2] <= 1)

startup = text("startup")
m = re.search(r"ratio: ([0-9.]+)", startup)
times = re.findall(r"first (?:paint|painted main):\s+([0-9]+) ms", startup)
row("start-up to the first painted main window", m and f"{float(m.group(1)):.2f} x ({' against '.join(times[::-1])} ms)",
    "at most 1.2 x the bare window", bool(m) and float(m.group(1)) <= 1.2)

for line in re.findall(r"^dialog ([^:]+): (.*)$", text("dialogs"), re.M):
    name, rest = line
    for which in ("first", "second"):
        m = re.search(which + r" ([0-9.]+) ms \(([0-9.]+) x\)", rest)
        row(f"opening the {name} dialog, {which} time", m and f"{float(m.group(2)):.2f} x ({m.group(1)} ms)",
            "at most 1.0 x the native dialog", bool(m) and float(m.group(2)) <= 1.0)

# At 144 DPI against 96, both from the same run: the start-up, each
# dialog's openings and the 1,000-row lists.
DPI_GOAL, DPI_LIMIT = "at most 1.25 x its 96-DPI figure", 1.25


def dpi_row(figure, at96, at144, unit="ms"):
    ok = at96 is not None and at144 is not None and at96 > 0
    row(f"{figure} at 144 DPI", ok and f"{at144 / at96:.2f} x ({at144:.1f} against {at96:.1f} {unit})" or None,
        DPI_GOAL, ok and at144 / at96 <= DPI_LIMIT)


def fendrel_startup(name):
    m = re.search(r"Fendrel\.exe, process creation to first painted main:\s+([0-9.]+) ms", text(name))
    return float(m.group(1)) if m else None


dpi_row("start-up to the first painted main window", fendrel_startup("startup"), fendrel_startup("startup144"))


def openings(name):
    found = {}
    for dialog, rest in re.findall(r"^dialog ([^:]+): (.*)$", text(name), re.M):
        for which in ("first", "second"):
            m = re.search(which + r" ([0-9.]+) ms", rest)
            if m:
                found[(dialog, which)] = float(m.group(1))
    return found


at96, at144 = openings("dialogs"), openings("dialogs144")
for key in sorted(set(at96) | set(at144), key=lambda k: list(at96).index(k) if k in at96 else 99):
    dpi_row(f"opening the {key[0]} dialog, {key[1]} time,", at96.get(key), at144.get(key))


def list_totals(name):
    return {t: float(ms) for t, ms in re.findall(
        r"(\w+): 1000 rows.*?insert \+ layout \+ paint \(goal < 50 ms\)\s+([0-9.]+) ms", text(name), re.S)}


def main_list_steps(name):
    return {label: float(ms) for label, ms in re.findall(r"^  (sort 1,000 rows by IP|filter \"00-03\"|refresh: 1,000 "
                                                          r"known appliances, every one changed)[^\n]*?\s([0-9.]+) ms",
                                                          text(name), re.M)}


lists96, lists144 = list_totals("list"), list_totals("list144")
for template in lists96 or ["gallerylist"]:
    dpi_row(f"list of 1,000 rows ({template})", lists96.get(template), lists144.get(template))
steps96, steps144 = main_list_steps("list"), main_list_steps("list144")
for label in ("sort 1,000 rows by IP", "filter \"00-03\"", "refresh: 1,000 known appliances, every one changed"):
    dpi_row(f"main list: {label}, with its paint,", steps96.get(label), steps144.get(label))

# Memory that stays: the soak's resident size at its end against after its
# 10th round (bench/dialogs_soak.py).
m = re.search(r"^soak: resident ([0-9.]+) MiB after round (\d+), ([0-9.]+) MiB after round (\d+) \(([-+0-9.]+) %\)"
              r", GDI objects (\S+) -> (\S+), X windows (\d+) -> (\d+)$", text("soak"), re.M)
failed = re.search(r"(\d+) openings failed", text("soak"))
row(f"resident size after {m.group(4) if m else 200} openings of every dialog", m and
    f"{m.group(5)} % ({m.group(3)} against {m.group(1)} MiB after {m.group(2)}; GDI objects {m.group(6)} -> "
    f"{m.group(7)}; X windows {m.group(8)} -> {m.group(9)}; {failed.group(1) if failed else '?'} openings failed)",
    "at most 2 % above the size after 10", bool(m) and float(m.group(5)) <= 2.0 and bool(failed)
    and failed.group(1) == "0")

# Each flow's longest counted message against 50 ms and against the native
# dialog's opening measured in the same run (the "yardstick" line).
m = re.search(r"^yardstick: the native dialog's opening ([0-9.]+) ms", text("stalls"), re.M)
native = float(m.group(1)) if m else None
stall_goal = (f"under 50 ms and under the native dialog's opening ({native:.1f} ms in this run)" if native
              else "under 50 ms and under the native dialog's opening (not measured)")
for flow, ms in re.findall(r"^longest counted in (\S+): ([0-9.]+|-) ms$", text("stalls"), re.M):
    value = None if ms == "-" else float(ms)
    shown = "none over the threshold" if value is None else f"{value:.1f} ms" + (f" ({value / native:.2f} x)" if native else "")
    row(f"longest UI-thread message, {flow}", shown, stall_goal,
        native is not None and (value is None or value < min(50, native)))

# A batch of 50 appliances beside one, each front end (batch_bench.py).
batches = {front: rest for front, *rest in re.findall(
    r"^batch (\S+): one ([0-9.]+) s, fifty ([0-9.]+) s \(([0-9.]+) x\), (\d+) of 50 read back", text("batch"), re.M)}
for front, figure in (("fendrelctl", "batch of 50 appliances against 1, fendrelctl"),
                      ("window", "batch of 50 appliances against 1, Fendrel.exe's windows")):
    found = batches.get(front)
    row(figure, found and f"{float(found[2]):.2f} x ({found[1]} s against {found[0]} s), {found[3]} of 50 read back",
        "at most 2.0 x, every appliance read back", bool(found) and float(found[2]) <= 2.0 and int(found[3]) == 50)

found = re.search(r"^provision fendrelctl: one ([0-9.]+) s, fifty ([0-9.]+) s \(([0-9.]+) x\), (\d+) of 50 read back",
                  text("provision"), re.M)
row("provisioning 50 KVM boxes against 1, fendrelctl",
    found and f"{float(found.group(3)):.2f} x ({found.group(2)} s against {found.group(1)} s), "
              f"{found.group(4)} of 50 read back",
    "at most 2.0 x, every box read back", bool(found) and float(found.group(3)) <= 2.0 and int(found.group(4)) == 50)

widths = [max(len(str(r[i])) for r in rows + [("figure", "measured", "goal", "")]) for i in range(4)]
print(" | ".join(h.ljust(w) for h, w in zip(("figure", "measured", "goal", ""), widths)))
print("-|-".join("-" * w for w in widths))
for r in rows:
    print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)))
missed = sum(1 for r in rows if r[3] == "MISSED")
print(f"{len(rows) - missed} of {len(rows)} figures meet their goals" + (f"; {missed} missed" if missed else ""))
