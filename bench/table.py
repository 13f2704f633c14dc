#!/usr/bin/env python3
"""Prints the figures of bench/run.sh as one table.

Usage: table.py <window.json> <signin.json> <store.json> <slow-provider.json> <load at start> <load at end>
Each figure of the window benchmark is shown as min / median / max over the runs, for the app and the bare
window; the ratio is the app's median over the bare window's. The goals are those the project set itself. The
slow-provider round trips are percentiles of all runs' round trips together; a command answers "at its idle
p99" when its p99 with the calls waiting is no higher than the highest idle p99 of a single run.
"""
import json
import os
import statistics
import sys


def spread(values, digits):
    values = sorted(values)
    return f"{values[0]:.{digits}f} / {statistics.median(values):.{digits}f} / {values[-1]:.{digits}f}"


def main():
    window_path, signin_path, store_path, slow_path, load_start, load_end = sys.argv[1:7]
    with open(window_path) as f:
        window = json.load(f)
    with open(signin_path) as f:
        signin = json.load(f)
    with open(store_path) as f:
        store = json.load(f)
    with open(slow_path) as f:
        slow = json.load(f)
    app, bare = window["app"], window["bare"]

    rows = []  # (figure, app, baseline, ratio, goal, met); None as the figure: a rule

    def compare(label, key, digits=1, goal=None):
        a = [r[key] for r in app]
        b = [r[key] for r in bare]
        ratio = statistics.median(a) / statistics.median(b) if statistics.median(b) else float("nan")
        met = None if goal is None else ratio <= goal
        rows.append((label, spread(a, digits), spread(b, digits), f"{ratio:.2f}",
                     "" if goal is None else f"ratio <= {goal}", met))

    def absolute(label, key, limit, digits=3):
        a = [r[key] for r in app]
        b = [r[key] for r in bare]
        ratio = statistics.median(a) / statistics.median(b)
        rows.append((label, spread(a, digits), spread(b, digits), f"{ratio:.2f}", f"app <= {limit}",
                     statistics.median(a) <= limit))

    compare("exec -> first page script (ms)", "first_script_ms", goal=1.15)
    compare("exec -> first command (ms)", "first_command_ms", goal=1.15)
    compare("exec -> jobs heading painted (ms)", "painted_ms")
    compare("host CPU to first command (ms)", "host_cpu_to_first_command_ms")
    compare("host RSS at 5 s (MB)", "host_rss_mb")
    compare("PSS of all processes at 5 s (MB)", "pss_mb", goal=0.9)
    rows.append(None)
    absolute("round trip, UI-thread command, p50 (ms)", "roundtrip_ui_p50_ms", 0.3)
    absolute("round trip, UI-thread command, p99 (ms)", "roundtrip_ui_p99_ms", 2.0)
    compare("round trip, worker-pool command, p50 (ms)", "roundtrip_pool_p50_ms", 3)
    compare("round trip, worker-pool command, p99 (ms)", "roundtrip_pool_p99_ms", 3)
    rows.append(None)
    for kind, label, goal in (("ui", "UI-thread", 1.2), ("pool", "worker-pool", 1.3), ("log", "log", 1.2)):
        for size in (1, 10, 100, 1000):
            compare(f"burst of {size} {label} calls, all answered (ms)", f"burst_{kind}_{size}_ms",
                    3 if size < 100 else 2, goal if size == 1000 else None)
    rows.append(None)

    n = signin["concurrent"]
    rows.append(("sign-in: one get_profile (ms)", spread(signin["one_call_ms"], 1), "", "", "", None))
    rows.append((f"sign-in: {n} concurrent get_profile (ms)", spread(signin["concurrent_calls_ms"], 1), "", "", "",
                 None))
    ratio = statistics.median(signin["ratio"])
    rows.append((f"sign-in: {n} concurrent / one, per round", spread(signin["ratio"], 2), "", f"{ratio:.2f}",
                 "ratio <= 1.3", ratio <= 1.3))
    rows.append(("sign-in CPU per call: network threads (ms)", f"{signin['client_cpu_per_call_ms']:.2f}", "", "", "",
                 None))
    rows.append(("sign-in CPU per call: rest of client (ms)", f"{signin['rest_cpu_per_call_ms']:.2f}", "", "", "",
                 None))
    rows.append(("sign-in CPU per call: provider process (ms)", f"{signin['provider_cpu_per_call_ms']:.2f}", "", "",
                 "", None))
    rows.append(None)

    for s in store:
        size = s["size"]
        rows.append((f"store {size}: save, {len(s['save_ms'])} saves (ms)", spread(s["save_ms"], 2), "", "", "",
                     None))
        rows.append((f"store {size}: get idle, p50 / p99 (ms)",
                     f"{s['get_idle_p50_ms']:.4f} / {s['get_idle_p99_ms']:.4f}", "", "", "", None))
        goal = size == "10MB"
        rows.append((f"store {size}: get during save, p50 / p99 (ms)",
                     f"{s['get_saving_p50_ms']:.4f} / {s['get_saving_p99_ms']:.4f}", "", "",
                     "p99 <= 1" if goal else "", (s["get_saving_p99_ms"] <= 1.0) if goal else None))

    rows.append(None)

    pooled, calls = slow["pooled"], slow["profile_calls"]
    for kind, label in (("ui", "UI-thread command"), ("store", "store get"), ("pool", "worker-pool cmd")):
        idle, waiting = pooled[f"idle-{kind}"], pooled[f"waiting-{kind}"]
        highest_idle = max(r[f"idle_{kind}_p99_ms"] for r in slow["results"])
        rows.append((f"slow provider: {label} idle, p50 / p99 (ms)",
                     f"{idle['p50_ms']:.3f} / {idle['p99_ms']:.2f}", "", "", "", None))
        rows.append((f"slow provider: {label}, {calls} waiting, p50 / p99 (ms)",
                     f"{waiting['p50_ms']:.3f} / {waiting['p99_ms']:.2f}", "",
                     f"{waiting['p99_ms'] / idle['p99_ms']:.2f}", "p99 at idle p99",
                     waiting["p99_ms"] <= highest_idle))
    sending = pooled["sending"]
    rows.append((f"slow provider: any call while the {calls} go out, p50 / p99 (ms)",
                 f"{sending['p50_ms']:.3f} / {sending['p99_ms']:.2f}", "", "", "", None))
    first = " / ".join(f"{statistics.median(r[f'sending_first_{kind}_ms'] for r in slow['results']):.1f}"
                       for kind in ("ui", "store", "pool"))
    rows.append((f"slow provider: first UI / store / pool call behind the {calls} (ms)", first, "", "", "", None))
    rows.append(("slow provider: network threads' CPU, sending / waiting (ms)",
                 f"{statistics.median(r['sending_cpu_network_ms'] for r in slow['results']):.0f} / "
                 f"{statistics.median(r['waiting_cpu_network_ms'] for r in slow['results']):.0f}", "", "", "", None))

    print(f"Quorvane benchmarks: {window['runs']} interleaved runs of each window program (min / median / max); "
          f"sign-in: {signin['rounds']} rounds against a provider answering after {signin['provider_delay_ms']} ms")
    held = min(r["profile_requests_at_waiting"] for r in slow["results"])
    until = max(r["waiting_measured_until_s"] for r in slow["results"])
    print(f"slow provider: {slow['runs']} runs, {calls} get_profile against a provider answering after "
          f"{slow['provider_delay_ms'] / 1000:g} s, measured until {until:.1f} s after they were sent; "
          f"the provider held at least {held} of them when the waiting phase began")
    print(f"load average (1, 5, 15 min) at the start: {load_start}; at the end: {load_end}; "
          f"{os.cpu_count()} processors")
    grabs = [r["grabs"] for r in app + bare]
    print("baseline: the bare WebKitGTK window (bench/bare_window). painted: the jobs heading's rectangle read from "
          f"the Xvfb screen every 2 ms ({min(grabs)}-{max(grabs)} grabs a run); the first grab from which all match "
          "the settled frame (within 8 of 255 levels), fade-in included")
    header = ("figure", "app", "bare window", "ratio", "goal")
    body = [r for r in rows if r is not None]
    widths = [max(len(r[i]) for r in body + [header + (None,)]) for i in range(5)]
    line = "-" * (sum(widths) + 2 * len(widths) + 3)
    print("  ".join(h.ljust(widths[0]) if i == 0 else h.rjust(widths[i]) for i, h in enumerate(header)) + "  met")
    print(line)
    for row in rows:
        if row is None:
            print(line)
            continue
        cells = [row[0].ljust(widths[0])] + [row[i].rjust(widths[i]) for i in range(1, 5)]
        met = "" if row[5] is None else ("yes" if row[5] else "NO")
        print("  ".join(cells) + "  " + met)
    failed = sum(r["failed_calls"] for r in app + bare)
    if failed:
        print(f"note: {failed} probe calls were answered with an error")
    if signin["failed_calls"]:
        print(f"note: {signin['failed_calls']} sign-in calls failed")


if __name__ == "__main__":
    main()
