#!/usr/bin/env python3
"""Start-up, painting, memory and bridge figures of the app, against the bare WebKitGTK window.

Usage: window_runs.py <app binary> <bare_window binary> <dist directory> [runs] [--rest S] [--json FILE]
Run under an X display with a screen larger than 800x600 (bench/run.sh uses xvfb-run). Both programs show the
same page from the same kind of custom scheme, with bench/probe.js added before every other page script; the
probe's marks reach standard error. Each program first runs once uncounted (without the time at rest), to warm
the file cache and to learn where its page draws the jobs heading; the page's calls up to the point where it
has settled must be the same in both, answers included, or the benchmark stops. Then the runs alternate which
program goes first, so both see the same machine load. Per run:
- exec -> first page script, -> first command (host side), the host's processor time to its first command;
- exec -> settled: the jobs list shown, no animation running and the document unchanged for a second, then two
  frames (as the probe sees it);
- exec -> jobs heading painted: its rectangle polled on the screen (bench/screen.py) until the page has settled,
  the last grab being the settled frame;
- host RSS and the PSS of the host and all its descendants, once the page has settled;
- at rest, the jobs page shown, for S seconds (default 60): the processor time of the host and all its
  descendants per second, and their wake-ups per second (voluntary and involuntary context switches of all their
  threads);
- then the probe's round trips and bursts (see bench/probe.js).
Writes every run's figures to FILE as JSON; asserts nothing else.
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
from harness import (Probed, descendants, fresh_env, percentile, round_trips, take_json_option, tree_activity,
                     write_json)

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, "probe.js")
WINDOW_SIZE = (800, 600)
ROUND_TRIPS = 1000  # as bench/probe.js makes them
REPORT_WITHIN_S = 150  # from the start until the probe's result, besides the time at rest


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


def probe_file(rest_s, folder):
    """bench/probe.js with its time at rest set to rest_s, written into folder."""
    with open(PROBE) as f:
        text = f.read()
    text, count = re.subn(r"var REST_MS = \d+;", f"var REST_MS = {int(rest_s * 1000)};", text)
    if count != 1:
        raise RuntimeError("bench/probe.js: no REST_MS to set")
    path = os.path.join(folder, "probe.js")
    with open(path, "w") as f:
        f.write(text)
    return path


def run_once(command, env, heading, rest_s):
    """Starts one program, watches the heading's rectangle (when known) and follows the probe's marks."""
    marks = {"calls": {}, "rest": {}}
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
        elif m := re.search(r"probe:page-calls (.*)", line):
            marks["page_calls"] = json.loads(m.group(1))
        elif m := re.search(r"probe:settled (\d+) (yes|no)", line):
            marks["settled_ms"] = int(m.group(1)) - start_ns / 1e6
            marks["settled"] = m.group(2) == "yes"
        elif m := re.search(r"probe:heading (-?\d+) (-?\d+) (\d+) (\d+)", line):
            marks["heading"] = tuple(int(v) for v in m.groups())
            heading_seen.set()
        elif m := re.search(r"probe:rest (start|end)", line):
            marks["rest"][m.group(1)] = (time.monotonic(), tree_activity(program.pid))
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
    # The memory, read as soon as the page has settled (the probe waits half a second before its next step).
    memory_read = heading_seen.wait(60)
    rss, pss = memory(program.pid) if memory_read else (0.0, 0.0)
    finished = memory_read and program.reported.wait(REPORT_WITHIN_S + rest_s)
    if watcher:
        watcher.join(5)
    program.stop()
    missing = [k for k in ("first_script_ms", "first_command_ms", "settled_ms", "page_calls", "heading", "result")
               if k not in marks]
    if not finished or missing or len(marks["rest"]) < 2:
        raise RuntimeError(f"{command[0]}: the probe did not report {missing or 'its time at rest'}")
    if not marks["settled"]:
        raise RuntimeError(f"{command[0]}: the page did not settle")
    (start_at, start_activity), (end_at, end_activity) = marks["rest"]["start"], marks["rest"]["end"]
    rest_cpu_ms, rest_wakeups = activity_between(start_activity, end_activity)
    figures = {
        "first_script_ms": marks["first_script_ms"],
        "first_command_ms": marks["first_command_ms"],
        "host_cpu_to_first_command_ms": marks["host_cpu_to_first_command_ms"],
        "settled_ms": marks["settled_ms"],
        "host_rss_mb": rss,
        "pss_mb": pss,
        "heading": marks["heading"],
        "page_calls": marks["page_calls"],
        "failed_calls": marks["result"]["failures"],
    }
    if rest_s > 0:
        figures["rest_s"] = end_at - start_at
        figures["rest_cpu_ms_per_s"] = rest_cpu_ms / figures["rest_s"]
        figures["rest_wakeups_per_s"] = rest_wakeups / figures["rest_s"]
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


def activity_between(start, end):
    """Processor time (ms) and wake-ups between two tree_activity readings; a thread seen only in the second
    counts from zero."""
    (start_cpu, start_switches), (end_cpu, end_switches) = start, end
    wakeups = sum(count - start_switches.get(task, 0) for task, count in end_switches.items())
    return end_cpu - start_cpu, wakeups


def command_of(name, app, bare, probe, dist, env):
    if name == "app":
        env["QUORVANE_BENCH_PROBE"] = probe
        return [app]
    return [bare, dist, probe]


def same_page_calls(bare_calls, app_calls):
    """Stops the benchmark unless both pages made the same calls up to settling and got the same answers."""
    def key(entry):
        return json.dumps(entry)
    if sorted(bare_calls, key=key) != sorted(app_calls, key=key):
        raise RuntimeError("the pages' calls up to settling differ, answers included:\n"
                           f"bare: {json.dumps(bare_calls)}\napp:  {json.dumps(app_calls)}")


def main():
    args = sys.argv[1:]
    json_path = take_json_option(args)
    rest_s = 60.0
    if "--rest" in args:
        at = args.index("--rest")
        rest_s = float(args[at + 1])
        del args[at:at + 2]
    app, bare, dist = args[:3]
    runs = int(args[3]) if len(args) > 3 else 7
    probes = tempfile.TemporaryDirectory(prefix="quorvane-bench-probe-")
    probe = {0.0: probe_file(0.0, probes.name)}
    os.makedirs(os.path.join(probes.name, "rest"))
    probe[rest_s] = probe_file(rest_s, os.path.join(probes.name, "rest"))

    def one(name, heading, rest):
        with tempfile.TemporaryDirectory(prefix="quorvane-bench-") as home:
            env = fresh_env(home)
            return run_once(command_of(name, app, bare, probe[rest], dist, env), env, heading, rest)

    headings, page_calls = {}, {}
    for name in ("bare", "app"):
        figures = one(name, None, 0.0)
        headings[name], page_calls[name] = figures["heading"], figures["page_calls"]
        print(f"{name}: jobs heading at {headings[name]} (x y width height in the window)", file=sys.stderr)
        if headings[name][2] <= 0 or headings[name][3] <= 0:
            raise RuntimeError(f"{name}: the page shows no jobs heading")
    same_page_calls(page_calls["bare"], page_calls["app"])
    print(f"both pages made the same {len(page_calls['app'])} calls up to settling, with the same answers",
          file=sys.stderr)
    results = {"app": [], "bare": []}
    for i in range(runs):
        for name in (("bare", "app") if i % 2 == 0 else ("app", "bare")):
            figures = one(name, headings[name], rest_s)
            if sorted(map(json.dumps, figures.pop("page_calls"))) != sorted(map(json.dumps, page_calls[name])):
                print(f"{name}: the page's calls differed in run {i + 1}", file=sys.stderr)
            if figures["heading"] != headings[name]:
                print(f"{name}: the heading moved to {figures['heading']} in run {i + 1}", file=sys.stderr)
            results[name].append(figures)
        print(f"run {i + 1} of {runs} done", file=sys.stderr)
    summary = {"runs": runs, "rest_s": rest_s, "page_calls": len(page_calls["app"]), "app": results["app"],
               "bare": results["bare"]}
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
