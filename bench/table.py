#!/usr/bin/env python3
"""Prints the figures of bench/run.sh as one table.

Usage: table.py <window.json> <signin.json> <store.json> <slow-provider.json> <load at start> <load at end>
Each figure of the window benchmark is shown as min / median / max over the runs, for the app and for the bare
window of the same runs; the ratio is the app's median over the bare window's, both as printed. Every goal is
such a ratio, and its verdict is that printed ratio against the goal. The sign-in, store and slow-provider
figures have no bare window to compare with: they are figures without goals. The slow-provider round trips are
percentiles of all runs' round trips together; their ratio is the p99 with the calls waiting over the idle p99.
"""
import json
import os
import statistics
import sys
from collections import namedtuple

# figure, app, baseline, ratio, goal: printed cells; met: None (no goal), True or False. None as a row: a rule.
Row = namedtuple("Row", "figure app bare ratio goal met")

RATIO_DIGITS = 2


def spread(values, digits):
    values = sorted(values)
    return f"{values[0]:.{digits}f} / {statistics.median(values):.{digits}f} / {values[-1]:.{digits}f}"


def figure_row(label, app="", bare="", ratio=""):
    return Row(label, app, bare, ratio, "", None)


def compare(label, app_values, bare_values, digits=1, goal=None):
    """A row of the app's figures beside the bare window's. The ratio is that of the medians as printed, and the
    verdict that of the ratio as printed: the row shows everything its verdict was judged on."""
    app_median = round(statistics.median(app_values), digits)
    bare_median = round(statistics.median(bare_values), digits)
    if bare_median:
        ratio = round(app_median / bare_median, RATIO_DIGITS)
    else:
        ratio = 1.0 if app_median == 0 else float("inf")
    return Row(label, spread(app_values, digits), spread(bare_values, digits), f"{ratio:.{RATIO_DIGITS}f}",
               "" if goal is None else f"ratio <= {goal}", None if goal is None else ratio <= goal)


def window_rows(window):
    app, bare = window["app"], window["bare"]
    rows = []

    def row(label, key, digits=1, goal=None):
        rows.append(compare(label, [r[key] for r in app], [r[key] for r in bare], digits, goal))

    row("exec -> first page script (ms)", "first_script_ms", goal=1.15)
    row("exec -> first command (ms)", "first_command_ms", goal=1.15)
    row("exec -> jobs heading painted (ms)", "painted_ms")
    row("host CPU to first command (ms)", "host_cpu_to_first_command_ms")
    row("exec -> settled: jobs list shown, idle 1 s (ms)", "settled_ms")
    row("host RSS once settled (MB)", "host_rss_mb")
    row("PSS of all processes once settled (MB)", "pss_mb", goal=1.0)
    rest = f"{window['rest_s']:g} s"
    row(f"at rest {rest}, jobs page: CPU of all processes (ms/s)", "rest_cpu_ms_per_s", 2, goal=1.1)
    row(f"at rest {rest}, jobs page: wake-ups of all threads (/s)", "rest_wakeups_per_s", 1)
    rows.append(None)
    row("round trip, UI-thread command, p50 (ms)", "roundtrip_ui_p50_ms", 3, goal=1.2)
    row("round trip, UI-thread command, p99 (ms)", "roundtrip_ui_p99_ms", 3, goal=1.2)
    row("round trip, worker-pool command, p50 (ms)", "roundtrip_pool_p50_ms", 3)
    row("round trip, worker-pool command, p99 (ms)", "roundtrip_pool_p99_ms", 3)
    rows.append(None)
    for kind, label, goal in (("ui", "UI-thread", 1.2), ("pool", "worker-pool", 1.3), ("log", "log", 1.2)):
        for size in (1, 10, 100, 1000):
            row(f"burst of {size} {label} calls, all answered (ms)", f"burst_{kind}_{size}_ms",
                3 if size < 100 else 2, goal if size == 1000 else None)
    return rows


def signin_rows(signin):
    n = signin["concurrent"]
    return [
        figure_row("sign-in: one get_profile (ms)", spread(signin["one_call_ms"], 1)),
        figure_row(f"sign-in: {n} concurrent get_profile (ms)", spread(signin["concurrent_calls_ms"], 1)),
        figure_row(f"sign-in: {n} concurrent / one, per round", spread(signin["ratio"], 2)),
        figure_row("sign-in CPU per call: network threads (ms)", f"{signin['client_cpu_per_call_ms']:.2f}"),
        figure_row("sign-in CPU per call: rest of client (ms)", f"{signin['rest_cpu_per_call_ms']:.2f}"),
        figure_row("sign-in CPU per call: provider process (ms)", f"{signin['provider_cpu_per_call_ms']:.2f}"),
    ]


def store_rows(store):
    rows = []
    for s in store:
        size = s["size"]
        rows.append(figure_row(f"store {size}: save, {len(s['save_ms'])} saves (ms)", spread(s["save_ms"], 2)))
        rows.append(figure_row(f"store {size}: get idle, p50 / p99 (ms)",
                               f"{s['get_idle_p50_ms']:.4f} / {s['get_idle_p99_ms']:.4f}"))
        rows.append(figure_row(f"store {size}: get during save, p50 / p99 (ms)",
                               f"{s['get_saving_p50_ms']:.4f} / {s['get_saving_p99_ms']:.4f}"))
    return rows


def slow_provider_rows(slow):
    rows = []
    pooled, calls = slow["pooled"], slow["profile_calls"]
    for kind, label in (("ui", "UI-thread command"), ("store", "store get"), ("pool", "worker-pool cmd")):
        idle, waiting = pooled[f"idle-{kind}"], pooled[f"waiting-{kind}"]
        idle_p99, waiting_p99 = round(idle["p99_ms"], 2), round(waiting["p99_ms"], 2)
        rows.append(figure_row(f"slow provider: {label} idle, p50 / p99 (ms)",
                               f"{idle['p50_ms']:.3f} / {idle_p99:.2f}"))
        rows.append(figure_row(f"slow provider: {label}, {calls} waiting, p50 / p99 (ms)",
                               f"{waiting['p50_ms']:.3f} / {waiting_p99:.2f}", "",
                               f"{waiting_p99 / idle_p99:.2f}" if idle_p99 else ""))
    sending = pooled["sending"]
    rows.append(figure_row(f"slow provider: any call while the {calls} go out, p50 / p99 (ms)",
                           f"{sending['p50_ms']:.3f} / {sending['p99_ms']:.2f}"))
    first = " / ".join(f"{statistics.median(r[f'sending_first_{kind}_ms'] for r in slow['results']):.1f}"
                       for kind in ("ui", "store", "pool"))
    rows.append(figure_row(f"slow provider: first UI / store / pool call behind the {calls} (ms)", first))
    rows.append(figure_row("slow provider: network threads' CPU, sending / waiting (ms)",
                           f"{statistics.median(r['sending_cpu_network_ms'] for r in slow['results']):.0f} / "
                           f"{statistics.median(r['waiting_cpu_network_ms'] for r in slow['results']):.0f}"))
    return rows


def all_rows(window, signin, store, slow):
    return (window_rows(window) + [None] + signin_rows(signin) + [None] + store_rows(store) + [None] +
            slow_provider_rows(slow))


def render(rows):
    header = ("figure", "app", "bare window", "ratio", "goal")
    body = [r for r in rows if r is not None]
    widths = [max(len(r[i]) for r in body + [header + (None,)]) for i in range(5)]
    line = "-" * (sum(widths) + 2 * len(widths) + 3)
    out = ["  ".join(h.ljust(widths[0]) if i == 0 else h.rjust(widths[i]) for i, h in enumerate(header)) + "  met",
           line]
    for row in rows:
        if row is None:
            out.append(line)
            continue
        cells = [row[0].ljust(widths[0])] + [row[i].rjust(widths[i]) for i in range(1, 5)]
        met = "" if row.met is None else ("yes" if row.met else "NO")
        out.append(("  ".join(cells) + "  " + met).rstrip())
    return out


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

    print(f"Quorvane benchmarks: {window['runs']} interleaved runs of each window program (min / median / max); "
          f"sign-in: {signin['rounds']} rounds against a provider answering after {signin['provider_delay_ms']} ms")
    held = min(r["profile_requests_at_waiting"] for r in slow["results"])
    until = max(r["waiting_measured_until_s"] for r in slow["results"])
    calls = slow["profile_calls"]
    print(f"slow provider: {slow['runs']} runs, {calls} get_profile against a provider answering after "
          f"{slow['provider_delay_ms'] / 1000:g} s, measured until {until:.1f} s after they were sent; "
          f"the provider held at least {held} of them when the waiting phase began; ratio: p99 waiting / idle")
    print(f"load average (1, 5, 15 min) at the start: {load_start}; at the end: {load_end}; "
          f"{os.cpu_count()} processors")
    grabs = [r["grabs"] for r in app + bare]
    print("baseline: the bare WebKitGTK window (bench/bare_window), answering the page's "
          f"{window.get('page_calls', '?')} calls up to settling as the app does for a signed-out user. painted: "
          f"the jobs heading's rectangle read from the Xvfb screen every 2 ms ({min(grabs)}-{max(grabs)} grabs a "
          "run); the first grab from which all match the settled frame (within 8 of 255 levels), fade-in included. "
          "Memory is read once the page has settled, the time at rest follows")
    for text in render(all_rows(window, signin, store, slow)):
        print(text)
    failed = sum(r["failed_calls"] for r in app + bare)
    if failed:
        print(f"note: {failed} probe calls were answered with an error")
    if signin["failed_calls"]:
        print(f"note: {signin['failed_calls']} sign-in calls failed")


if __name__ == "__main__":
    main()
