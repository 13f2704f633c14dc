#!/usr/bin/env python3
"""Prints the figures of bench/run.sh as one table.

Usage: table.py <window.json from startup.py> <signin.json from bench_signin_get_profile> <load before> <load after>
"""
import json
import os
import sys


def main():
    window_path, signin_path, load_before, load_after = sys.argv[1:5]
    with open(window_path) as f:
        window = json.load(f)
    with open(signin_path) as f:
        signin = json.load(f)
    app, bare = window["app"], window["bare"]

    rows = []  # (figure, app, baseline, ratio, goal, met)

    def compare(label, key, goal=None, digits=1):
        a, b = app[key], bare[key]
        ratio = a / b if b else float("nan")
        met = None if goal is None else ratio <= goal
        rows.append((label, f"{a:.{digits}f}", f"{b:.{digits}f}", f"{ratio:.3f}",
                     "" if goal is None else f"ratio <= {goal}", met))

    def absolute(label, key, limit, digits=3):
        a, b = app[key], bare[key]
        rows.append((label, f"{a:.{digits}f}", f"{b:.{digits}f}", f"{a / b:.3f}", f"app <= {limit}", a <= limit))

    compare("start-up: start -> first page script (ms)", "first_script_ms", 1.15)
    compare("start-up: start -> first command (ms)", "first_command_ms", 1.15)
    compare("start-up: host CPU to first command (ms)", "host_cpu_to_first_command_ms")
    compare("memory: host RSS once loaded (MB)", "host_rss_mb")
    compare("memory: PSS of all processes (MB)", "pss_mb")
    absolute(f"bridge: round trip p50, {app['round_trips_per_run']} calls (ms)", "round_trip_p50_ms", 0.3)
    absolute(f"bridge: round trip p99, {app['round_trips_per_run']} calls (ms)", "round_trip_p99_ms", 2.0)
    rows.append(("sign-in: one get_profile (ms)", f"{signin['one_call_ms']:.1f}", "", "", "", None))
    rows.append((f"sign-in: {signin['concurrent']} concurrent get_profile (ms)", f"{signin['concurrent_calls_ms']:.1f}",
                 f"{signin['one_call_ms']:.1f}", f"{signin['ratio']:.3f}", "ratio <= 1.3", signin["ratio"] <= 1.3))
    rows.append(("sign-in: CPU per call, network threads (ms)", f"{signin['client_cpu_per_call_ms']:.2f}", "", "", "",
                 None))
    rows.append(("sign-in: CPU per call, fake provider etc. (ms)", f"{signin['rest_cpu_per_call_ms']:.2f}", "", "", "",
                 None))

    print(f"Quorvane benchmarks: {window['runs']} runs of each program (medians); sign-in: median of "
          f"{signin['rounds']} rounds")
    print(f"load average (1, 5, 15 min) before: {load_before}; after: {load_after}; {os.cpu_count()} processors")
    print("baseline: the bare WebKitGTK window (bench/bare_window) for start-up, memory and bridge; one call for "
          "sign-in")
    widths = [max(len(r[i]) for r in rows + [("figure", "app", "baseline", "ratio", "goal", None)]) for i in range(5)]
    header = ("figure", "app", "baseline", "ratio", "goal")
    print("  ".join(h.ljust(widths[0]) if i == 0 else h.rjust(widths[i]) for i, h in enumerate(header)) + "  met")
    print("-" * (sum(widths) + 2 * len(widths) + 3))
    for row in rows:
        cells = [row[0].ljust(widths[0])] + [row[i].rjust(widths[i]) for i in range(1, 5)]
        met = "" if row[5] is None else ("yes" if row[5] else "NO")
        print("  ".join(cells) + "  " + met)


if __name__ == "__main__":
    main()
