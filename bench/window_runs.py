#!/usr/bin/env python3
"""Start-up, painting, memory and bridge figures of the app, against the bare WebKitGTK window.

Usage: window_runs.py <app binary> <bare_window binary> <dist directory> [runs] [--json FILE]
Run under an X display with a screen larger than 800x600 (bench/run.sh uses xvfb-run). Both programs show the
same page from the same kind of custom scheme, with bench/probe.js added before every other page script; the
probe's marks reach standard error. Each program first runs once uncounted, to warm the file cache and to learn
where its page draws the jobs heading. Then the runs alternate which program goes first, so both see the same
machine load. Per run:
- exec -> first page script, -> first command (host side), the host's processor time to its first command;
- exec -> jobs heading painted: its rectangle polled on the screen (bench/screen.py) until the probe reports
  where the heading is (6 s into the page's life, two frames after), the last grab being the settled frame;
- host RSS and the PSS of the host and all its descendants, 5 s after exec;
- then the probe's round trips and bursts (see bench/probe.js).
Writes every run's figures to FILE as JSON; asserts nothing.
"""
import json
import os
import re
import statistics
import sys
import tempfile
import threading
import time

import screen
from harness import Probed, descendants, fresh_env, percentile, round_trips, take_json_option, write_json

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, "probe.js")
WINDOW_SIZE = (800, 600)
MEMORY_AT_S = 5.0
ROUND_TRIPS = 1000  # as bench/probe.js makes them


def memory(pid):
    """Host RSS and the PSS of the host and all its descendants (web and network processes), in MB."""
    def field(path, name):
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(name + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0
    rss = field(f"/proc/{pid}/status", "VmRSS")
    pss = sum(field(f"/proc/{p}/smaps_rollup", "Pss") for p in descendants(pid))
    return rss / 1024.0, pss / 1024.0


def run_once(command, env, heading):
    """Starts one program, watches the heading's rectangle (when known) and follows the probe's marks."""
    marks = {"calls": {}}
    heading_seen = threading.Event()  # the page has settled: the screen watch takes its last grab
    start_s = time.time()
    start_ns = time.time_ns()
    program = Probed(command, env)

    def on_line(line):
        if m := re.search(r"probe:first-script (\d+)", line):
            marks.setdefault("first_script_ms", int(m.group(1)) - start_ns / 1e6)
        elif m := re.search(r"probe:first-call (\d+) (\d+)", line):
            marks["first_command_ms"] = (int(m.group(1)) - start_ns) / 1e6
            marks["host_cpu_to_first_command_ms"] = int(m.group(2)) / 1e6
        elif m := re.search(r"probe:heading (-?\d+) (-?\d+) (\d+) (\d+)", line):
            marks["heading"] = tuple(int(v) for v in m.groups())
            heading_seen.set()
        elif m := re.search(r"probe:calls (\S+)(.*)", line):
            marks["calls"][m.group(1)] = [int(v) for v in m.group(2).split()]
        elif m := re.search(r"probe:result (.*)", line):
            marks["result"] = json.loads(m.group(1))

    program.follow(on_line)
    frames = []
    watcher = None
    if heading:
        watcher = threading.Thread(
            target=lambda: frames.extend(screen.watch(heading, WINDOW_SIZE, start_s + 60, heading_seen)), daemon=True)
        watcher.start()
    time.sleep(max(0.0, start_s + MEMORY_AT_S - time.time()))
    rss, pss = memory(program.pid)
    finished = program.reported.wait(90)
    if watcher:
        watcher.join(5)
    program.stop()
    missing = [k for k in ("first_script_ms", "first_command_ms", "heading", "result") if k not in marks]
    if not finished or missing:
        raise RuntimeError(f"{command[0]}: the probe did not report {missing}")
    figures = {
        "first_script_ms": marks["first_script_ms"],
        "first_command_ms": marks["first_command_ms"],
        "host_cpu_to_first_command_ms": marks["host_cpu_to_first_command_ms"],
        "host_rss_mb": rss,
        "pss_mb": pss,
        "heading": marks["heading"],
        "failed_calls": marks["result"]["failures"],
    }
    if heading:
        painted = screen.settled_at(frames)
        # Settled from the first grab on: the window was mapped with the heading already drawn, or the grabs
        # never saw it change; either way there is no painting time to report.
        if painted is None or painted == screen.first_frame_at(frames):
            raise RuntimeError(f"{command[0]}: the heading's pixels never changed on the screen ({len(frames)} grabs)")
        figures["painted_ms"] = (painted - start_s) * 1000
        figures["grabs"] = len(frames)
    for kind in ("ui", "pool"):
        calls = marks["calls"].get("roundtrips-" + kind, [])
        if len(calls) < ROUND_TRIPS:
            raise RuntimeError(f"{command[0]}: {len(calls)} of {ROUND_TRIPS} {kind} round trips arrived")
        trips = round_trips(calls)
        figures[f"roundtrip_{kind}_p50_ms"] = percentile(trips, 50)
        figures[f"roundtrip_{kind}_p99_ms"] = percentile(trips, 99)
    for key, ms in marks["result"]["bursts"].items():
        figures["burst_" + key.replace("-", "_") + "_ms"] = ms
    return figures


def command_of(name, app, bare, dist, env):
    if name == "app":
        env["QUORVANE_BENCH_PROBE"] = PROBE
        return [app]
    return [bare, dist, PROBE]


def main():
    args = sys.argv[1:]
    json_path = take_json_option(args)
    app, bare, dist = args[:3]
    runs = int(args[3]) if len(args) > 3 else 7

    def one(name, heading):
        with tempfile.TemporaryDirectory(prefix="quorvane-bench-") as home:
            env = fresh_env(home)
            return run_once(command_of(name, app, bare, dist, env), env, heading)

    headings = {}
    for name in ("bare", "app"):
        headings[name] = one(name, None)["heading"]
        print(f"{name}: jobs heading at {headings[name]} (x y width height in the window)", file=sys.stderr)
        if headings[name][2] <= 0 or headings[name][3] <= 0:
            raise RuntimeError(f"{name}: the page shows no jobs heading")
    results = {"app": [], "bare": []}
    for i in range(runs):
        for name in (("bare", "app") if i % 2 == 0 else ("app", "bare")):
            figures = one(name, headings[name])
            if figures["heading"] != headings[name]:
                print(f"{name}: the heading moved to {figures['heading']} in run {i + 1}", file=sys.stderr)
            results[name].append(figures)
        print(f"run {i + 1} of {runs} done", file=sys.stderr)
    summary = {"runs": runs, "app": results["app"], "bare": results["bare"]}
    write_json(json_path, summary)
    keys = [k for k in results["app"][0] if isinstance(results["app"][0][k], (int, float))]
    print(f"runs: {runs} each (medians)")
    print(f"{'':36}{'app':>10}{'bare':>10}")
    for key in keys:
        a = statistics.median(r[key] for r in results["app"])
        b = statistics.median(r[key] for r in results["bare"])
        print(f"{key:36}{a:10.3f}{b:10.3f}")


if __name__ == "__main__":
    main()
