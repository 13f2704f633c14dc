#!/usr/bin/env python3
"""Start-up, memory and bridge round-trip figures of the app, against the bare WebKitGTK window.

Usage: startup.py <app binary> <bare_window binary> <dist directory> [runs] [--json FILE]
Run under a display (bench/run.sh uses xvfb-run). Both programs show the same page from the same kind of custom
scheme with bench/probe.js added before every other page script; the probe's marks reach standard error.
Runs alternate which program goes first, so both see the same machine load. Prints medians and ratios (and
writes them to FILE as JSON); asserts nothing.
"""
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, "probe.js")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
ROUND_TRIPS = 1000  # as bench/probe.js makes them


def fresh_env(home):
    env = dict(os.environ)
    for key, sub in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                     ("XDG_CACHE_HOME", ".cache"), ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[key] = path
    env["HOME"] = home
    return env


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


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


def cpu_ms(pid):
    """Processor time (user + system) used so far by all threads of one process, in ms."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1000.0 / CLOCK_TICKS
    except (OSError, IndexError, ValueError):
        return 0.0


def run_once(command, env):
    """Starts one program and follows the probe's marks. Returns the figures of this run."""
    marks = {}
    calls = []
    done = threading.Event()
    start_ns = time.time_ns()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True, text=True, errors="replace")

    def read():
        in_roundtrips = False
        for line in proc.stderr:
            if m := re.search(r"probe:first-script (\d+)", line):
                marks.setdefault("first_script_ms", int(m.group(1)))
            elif m := re.search(r"probe:call (\d+)", line):
                ns = int(m.group(1))
                if "first_call_ns" not in marks:
                    marks["first_call_ns"] = ns
                    marks["host_cpu_ms"] = cpu_ms(proc.pid)
                if in_roundtrips:
                    calls.append(ns)
            elif "probe:loaded" in line:
                marks["memory"] = memory(proc.pid)
            elif "probe:roundtrips-start" in line:
                in_roundtrips = True
            elif "probe:done" in line:
                done.set()
        done.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    finished = done.wait(90)
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait(10)
    reader.join(5)
    if not finished or "first_script_ms" not in marks or "first_call_ns" not in marks or "memory" not in marks:
        raise RuntimeError(f"{command[0]}: the probe did not report (marks: {sorted(marks)})")
    if len(calls) < ROUND_TRIPS:
        raise RuntimeError(f"{command[0]}: {len(calls)} of {ROUND_TRIPS} round trips arrived")
    rss, pss = marks["memory"]
    return {
        "first_script_ms": marks["first_script_ms"] - start_ns / 1e6,
        "first_command_ms": (marks["first_call_ns"] - start_ns) / 1e6,
        "host_cpu_to_first_command_ms": marks["host_cpu_ms"],
        "host_rss_mb": rss,
        "pss_mb": pss,
        # Host-side round trip: from one call's arrival to the next one's, as the page awaits each answer.
        "round_trips_ms": [(b - a) / 1e6 for a, b in zip(calls, calls[1:])],
    }


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


SCALARS = ("first_script_ms", "first_command_ms", "host_cpu_to_first_command_ms", "host_rss_mb", "pss_mb")


def summarise(runs):
    summary = {key: statistics.median(r[key] for r in runs) for key in SCALARS}
    # Each run's own percentiles, then the median over runs: one noisy run does not decide the figure.
    summary["round_trip_p50_ms"] = statistics.median(percentile(r["round_trips_ms"], 50) for r in runs)
    summary["round_trip_p99_ms"] = statistics.median(percentile(r["round_trips_ms"], 99) for r in runs)
    summary["round_trips_per_run"] = len(runs[0]["round_trips_ms"])
    summary["per_run"] = [{key: round(r[key], 3) for key in SCALARS} for r in runs]
    return summary


def main():
    args = sys.argv[1:]
    json_path = None
    if "--json" in args:
        at = args.index("--json")
        json_path = args[at + 1]
        del args[at:at + 2]
    app, bare, dist = args[:3]
    runs = int(args[3]) if len(args) > 3 else 5
    results = {"app": [], "bare": []}
    for i in range(runs):
        for name in (("bare", "app") if i % 2 == 0 else ("app", "bare")):
            with tempfile.TemporaryDirectory(prefix="quorvane-bench-") as home:
                env = fresh_env(home)
                if name == "app":
                    env["QUORVANE_BENCH_PROBE"] = PROBE
                    command = [app]
                else:
                    command = [bare, dist, PROBE]
                results[name].append(run_once(command, env))
    summary = {"runs": runs, "app": summarise(results["app"]), "bare": summarise(results["bare"])}
    if json_path:
        with open(json_path, "w") as f:
            json.dump(summary, f, indent=2)
    print(f"runs: {runs} each (medians)")
    print(f"{'':36}{'app':>10}{'bare':>10}{'ratio':>8}")
    for key in SCALARS + ("round_trip_p50_ms", "round_trip_p99_ms"):
        a, b = summary["app"][key], summary["bare"][key]
        print(f"{key:36}{a:10.3f}{b:10.3f}{a / b:8.3f}")


if __name__ == "__main__":
    main()
