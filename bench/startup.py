#!/usr/bin/env python3
"""Start-up, memory and bridge round-trip figures of the app, against the bare WebKitGTK window.

Usage: startup.py <app binary> <bare_window binary> <dist directory> [runs]
Run under a display (bench/run.sh uses xvfb-run). Prints medians and ratios; asserts nothing.
"""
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


def run_once(command, env):
    marks = {}
    calls = []
    memory_figures = []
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
                marks.setdefault("first_call_ns", ns)
                if in_roundtrips:
                    calls.append(ns)
            elif "probe:loaded" in line:
                memory_figures.append(memory(proc.pid))
            elif "probe:roundtrips-start" in line:
                in_roundtrips = True
            elif "probe:done" in line:
                done.set()
        done.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    finished = done.wait(60)
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait(10)
    if not finished or "first_script_ms" not in marks or "first_call_ns" not in marks:
        raise RuntimeError(f"{command[0]}: the probe did not report (marks: {marks})")
    first_script = marks["first_script_ms"] - start_ns / 1e6
    first_call = (marks["first_call_ns"] - start_ns) / 1e6
    trips = [(b - a) / 1e6 for a, b in zip(calls, calls[1:])]
    rss, pss = memory_figures[0] if memory_figures else (0.0, 0.0)
    return first_script, first_call, trips, rss, pss


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def main():
    app, bare, dist = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    results = {"app": [], "bare": []}
    for i in range(runs):
        for name in ("bare", "app"):  # alternate, so both see the same machine load
            with tempfile.TemporaryDirectory(prefix="quorvane-bench-") as home:
                env = fresh_env(home)
                if name == "app":
                    env["QUORVANE_BENCH_PROBE"] = PROBE
                    command = [app]
                else:
                    command = [bare, dist, PROBE]
                results[name].append(run_once(command, env))
    print(f"runs: {runs} each (medians)")
    print(f"{'':34}{'app':>12}{'bare':>12}{'ratio':>10}")
    for index, label in ((0, "start -> first page script"), (1, "start -> first command")):
        a = statistics.median(r[index] for r in results["app"])
        b = statistics.median(r[index] for r in results["bare"])
        print(f"{label + ' (ms)':34}{a:12.1f}{b:12.1f}{a / b:10.3f}")
    for index, label in ((3, "host RSS once loaded (MB)"), (4, "PSS of all processes (MB)")):
        a = statistics.median(r[index] for r in results["app"])
        b = statistics.median(r[index] for r in results["bare"])
        print(f"{label:34}{a:12.1f}{b:12.1f}{a / b:10.3f}")
    for name in ("app", "bare"):
        trips = [t for r in results[name] for t in r[2]]
        print(f"{name} bridge round trip, host side, {len(trips)} calls: "
              f"p50 {percentile(trips, 50):.3f} ms, p99 {percentile(trips, 99):.3f} ms")
    print("goals: start-up ratio <= 1.15; round trip p50 <= 0.3 ms, p99 <= 2 ms")


if __name__ == "__main__":
    main()
