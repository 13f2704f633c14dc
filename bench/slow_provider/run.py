#!/usr/bin/env python3
"""Round trips of the app's commands while 100 `get_profile` calls wait on a slow provider, next to idle.

Usage: run.py <app binary> <bench_fake_provider binary> [runs] [--json FILE]
Run under an X display (bench/run.sh uses xvfb-run). Each run starts a fake provider in a process of its own
(bench_fake_provider) that answers profile requests after PROVIDER_DELAY_MS, and the app on a fresh home,
pointed at it through the sign-in settings' environment variables, with bench/slow_provider/probe.js added to
the page. The probe times sequential round trips of a UI-thread command, a store's `get` and a worker-pool
command: idle; while it sends 100 `get_profile` calls and for the three seconds after (the kinds in turn); then,
the calls waiting at the provider, the same round trips as idle. All of it falls within the first seconds of
the provider's delay. When the waiting phase starts and when it ends, the provider is asked how many profile
requests it holds, and the host's processor time is read at each phase. A run fails when a profile call
settles during the measurement (the calls did not wait on the provider). Writes every run's figures, and the
percentiles of all runs' round trips together, to FILE as JSON; asserts nothing else.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from harness import (Probed, cpu_ms, descendants, fresh_env, percentile, round_trips,  # noqa: E402
                     take_json_option, write_json)

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe.js")
PROVIDER_DELAY_MS = 30000
PROFILE_CALLS = 100  # as the probe sends them
ROUND_TRIPS = 1000   # of each kind in each phase, as the probe makes them
KINDS = ("ui", "store", "pool")
PHASES = ("idle", "waiting")


class Provider:
    """bench_fake_provider: prints its addresses, then one count line for each line it is sent."""

    def __init__(self, program):
        self.proc = subprocess.Popen([program, str(PROVIDER_DELAY_MS)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.probe_url, self.profile_url, self.ca_file = self.proc.stdout.readline().split()

    def requests(self):
        """(probe requests, profile requests) received so far."""
        self.proc.stdin.write("\n")
        self.proc.stdin.flush()
        probe, profile = self.proc.stdout.readline().split()
        return int(probe), int(profile)

    def close(self):
        self.proc.stdin.close()  # ends every connection still waiting
        self.proc.wait(30)

    def settings_env(self):
        return {"QUORVANE_PROBE_URL": self.probe_url, "QUORVANE_OAUTH_USERINFO_URL": self.profile_url,
                "QUORVANE_CA_FILE": self.ca_file}


def run_once(app, provider_program):
    provider = Provider(provider_program)
    try:
        with tempfile.TemporaryDirectory(prefix="quorvane-bench-") as home:
            env = fresh_env(home)
            env.update(provider.settings_env())
            env["QUORVANE_BENCH_PROBE"] = PROBE
            return measure([app], env, provider)
    finally:
        provider.close()


def cpu_snapshot(pid):
    """Processor time so far of the host, of its network threads, and of the host with all its descendants."""
    network = 0.0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                if f.read().strip() == "network":
                    network += cpu_ms(f"/proc/{pid}/task/{task}/stat")
    except OSError:
        pass
    return {"host": cpu_ms(f"/proc/{pid}/stat"), "network": network,
            "all": sum(cpu_ms(f"/proc/{p}/stat") for p in descendants(pid))}


def measure(command, env, provider):
    marks = {"calls": {}, "cpu": {}}
    program = Probed(command, env)

    def on_line(line):
        if m := re.search(r"probe:calls (\S+)(.*)", line):
            marks["calls"][m.group(1)] = [int(v) for v in m.group(2).split()]
        elif m := re.search(r"probe:phase (\S+)", line):
            marks["cpu"][m.group(1)] = cpu_snapshot(program.pid)
            if m.group(1) == "waiting":
                marks["at_waiting"] = provider.requests()
        elif m := re.search(r"probe:result (.*)", line):
            marks["at_end"] = provider.requests()
            marks["result"] = json.loads(m.group(1))

    program.follow(on_line)
    finished = program.reported.wait(90)
    program.stop()
    result = marks.get("result")
    if result and "error" in result:
        raise RuntimeError(f"{command[0]}: the probe failed: {result['error']}")
    if not finished or result is None or "at_waiting" not in marks:
        raise RuntimeError(f"{command[0]}: the probe did not report its result")
    if result["profile_settled"]:
        raise RuntimeError(f"{command[0]}: {result['profile_settled']} of {result['profile_calls']} get_profile "
                           f"calls settled during the measurement: {result['profile_failures']}")
    figures = {"failed_calls": result["failures"],
               "profile_requests_at_waiting": marks["at_waiting"][1],
               "profile_requests_at_end": marks["at_end"][1]}
    trips = {}  # phase-kind -> round trips (ms)
    for phase in PHASES:
        for kind in KINDS:
            calls = marks["calls"].get(f"{phase}-{kind}", [])
            if len(calls) < ROUND_TRIPS:
                raise RuntimeError(f"{command[0]}: {len(calls)} of {ROUND_TRIPS} {phase} {kind} round trips arrived")
            trips[f"{phase}-{kind}"] = round_trips(calls)
            figures[f"{phase}_{kind}_p50_ms"] = percentile(trips[f"{phase}-{kind}"], 50)
            figures[f"{phase}_{kind}_p99_ms"] = percentile(trips[f"{phase}-{kind}"], 99)
    # While the profile calls are being sent: the kinds in turn, for as long as the probe gives them; the first
    # call of each kind is the one queued right behind them.
    sending = round_trips(marks["calls"].get("sending", []))
    if len(sending) < 10 * len(KINDS):
        raise RuntimeError(f"{command[0]}: {len(sending)} round trips while the profile calls were being sent")
    trips["sending"] = sending
    for kind, ms in zip(KINDS, sending):
        figures[f"sending_first_{kind}_ms"] = ms
    figures["sending_p50_ms"] = percentile(sending, 50)
    figures["sending_p99_ms"] = percentile(sending, 99)
    figures["sending_max_ms"] = max(sending)
    # Processor time: per round trip in both phases; that of the network threads while the calls are sent
    # (their TLS and HTTP work) and while they wait.
    cpu = marks["cpu"]
    for phase, start, end in (("idle", "idle", "sending"), ("waiting", "waiting", "done")):
        for part in ("host", "all"):
            figures[f"{phase}_cpu_{part}_per_call_ms"] = \
                (cpu[end][part] - cpu[start][part]) / (ROUND_TRIPS * len(KINDS))
    figures["sending_cpu_network_ms"] = cpu["waiting"]["network"] - cpu["sending"]["network"]
    figures["waiting_cpu_network_ms"] = cpu["done"]["network"] - cpu["waiting"]["network"]
    # How far into the provider's delay the measurement went: from the first profile call's arrival to the
    # last round trip of the waiting phase.
    sent = marks["calls"].get("profile-calls") or [0]
    figures["waiting_measured_until_s"] = (marks["calls"][f"waiting-{KINDS[-1]}"][-1] - sent[0]) / 1e9
    return figures, trips


def main():
    args = sys.argv[1:]
    json_path = take_json_option(args)
    app, provider_program = args[:2]
    runs = int(args[2]) if len(args) > 2 else 5
    results, pooled_trips = [], {}
    for i in range(runs):
        figures, trips = run_once(app, provider_program)
        results.append(figures)
        for key, values in trips.items():
            pooled_trips.setdefault(key, []).extend(values)
        print(f"slow provider: run {i + 1} of {runs} done", file=sys.stderr)
    # Percentiles over the round trips of all runs together, steadier than any one run's.
    pooled = {key: {"p50_ms": percentile(values, 50), "p99_ms": percentile(values, 99), "count": len(values)}
              for key, values in pooled_trips.items()}
    summary = {"runs": runs, "provider_delay_ms": PROVIDER_DELAY_MS, "profile_calls": PROFILE_CALLS,
               "round_trips": ROUND_TRIPS, "pooled": pooled, "results": results}
    write_json(json_path, summary)
    print(f"runs: {runs} (min / median / max)")
    for key in results[0]:
        values = sorted(r[key] for r in results)
        print(f"{key:36}{values[0]:10.3f}{statistics.median(values):10.3f}{values[-1]:10.3f}")
    print("all runs together: p50 / p99 (ms)")
    for key, figures in pooled.items():
        print(f"{key:36}{figures['p50_ms']:10.3f}{figures['p99_ms']:10.3f}")


if __name__ == "__main__":
    main()
