"""The benchmark table's verdicts: each follows from the figures printed in its own row, and each goal is a
ratio to the bare window. Runs bench/table.py on small result files and reads the table it prints.
Run: python3 -m unittest discover -s bench -p '*_test.py'"""
import copy
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "table.py")

# The goals as the table states them: (start of the row's label, key of the window figure, goal).
GOALS = [
    ("exec -> first page script", "first_script_ms", 1.15),
    ("exec -> first command", "first_command_ms", 1.15),
    ("PSS of all processes once settled", "pss_mb", 1.0),
    ("at rest 60 s, jobs page: CPU of all processes", "rest_cpu_ms_per_s", 1.1),
    ("round trip, UI-thread command, p50", "roundtrip_ui_p50_ms", 1.2),
    ("round trip, UI-thread command, p99", "roundtrip_ui_p99_ms", 1.2),
    ("burst of 1000 UI-thread calls", "burst_ui_1000_ms", 1.2),
    ("burst of 1000 worker-pool calls", "burst_pool_1000_ms", 1.3),
    ("burst of 1000 log calls", "burst_log_1000_ms", 1.2),
]

WINDOW_KEYS = ["first_script_ms", "first_command_ms", "painted_ms", "host_cpu_to_first_command_ms", "settled_ms",
               "host_rss_mb", "pss_mb", "rest_cpu_ms_per_s", "rest_wakeups_per_s", "roundtrip_ui_p50_ms",
               "roundtrip_ui_p99_ms", "roundtrip_pool_p50_ms", "roundtrip_pool_p99_ms"] + [
    f"burst_{kind}_{size}_ms" for kind in ("ui", "pool", "log") for size in (1, 10, 100, 1000)]


def window_results(runs=3):
    """Both programs at 100 in every figure, the runs spread around it."""
    def run(i):
        figures = {key: 100.0 + (i - 1) * 5 for key in WINDOW_KEYS}
        figures.update(grabs=500, failed_calls=0, rest_s=60.0)
        return figures
    return {"runs": runs, "rest_s": 60.0, "page_calls": 7, "app": [run(i) for i in range(runs)],
            "bare": [run(i) for i in range(runs)]}


def other_results():
    signin = {"concurrent": 100, "rounds": 3, "provider_delay_ms": 200, "one_call_ms": [210.0, 212.0, 215.0],
              "concurrent_calls_ms": [400.0, 420.0, 450.0], "ratio": [1.9, 2.0, 2.1], "client_cpu_per_call_ms": 1.5,
              "rest_cpu_per_call_ms": 0.2, "provider_cpu_per_call_ms": 1.1, "failed_calls": 0}
    store = [{"size": size, "save_ms": [1.0, 2.0, 3.0], "get_idle_p50_ms": 0.001, "get_idle_p99_ms": 0.002,
              "get_saving_p50_ms": 0.001, "get_saving_p99_ms": 2.5} for size in ("10KB", "1MB", "10MB")]
    # Pooled, the waiting p99 is above the idle one; one run's idle p99 is higher still.
    pooled = {}
    for kind in ("ui", "store", "pool"):
        pooled[f"idle-{kind}"] = {"p50_ms": 0.2, "p99_ms": 2.0, "count": 3000}
        pooled[f"waiting-{kind}"] = {"p50_ms": 0.2, "p99_ms": 2.06, "count": 3000}
    pooled["sending"] = {"p50_ms": 0.3, "p99_ms": 4.0, "count": 500}
    result = {"profile_requests_at_waiting": 100, "waiting_measured_until_s": 6.0, "sending_cpu_network_ms": 50.0,
              "waiting_cpu_network_ms": 1.0, "sending_first_ui_ms": 3.0, "sending_first_store_ms": 2.0,
              "sending_first_pool_ms": 2.0}
    for kind in ("ui", "store", "pool"):
        result[f"idle_{kind}_p99_ms"] = 2.5
    slow = {"runs": 3, "provider_delay_ms": 30000, "profile_calls": 100, "pooled": pooled,
            "results": [result] * 3}
    return signin, store, slow


def table(window):
    """The rows of the printed table, as {figure: (app, bare window, ratio, goal, met)}."""
    signin, store, slow = other_results()
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for name, value in (("window", window), ("signin", signin), ("store", store), ("slow", slow)):
            paths.append(os.path.join(folder, name + ".json"))
            with open(paths[-1], "w") as f:
                json.dump(value, f)
        text = subprocess.run([sys.executable, TABLE, *paths, "1.00 1.00 1.00", "1.00 1.00 1.00"], check=True,
                              capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1")).stdout
    lines = text.splitlines()
    head = next(i for i, line in enumerate(lines) if line.startswith("figure"))
    # The first column is left-aligned, the others right-aligned to their headings' ends; a label has no two
    # spaces in a row.
    ends = [m.end() for m in re.finditer(r"\S+(?: \S+)*", lines[head])][1:]
    rows = {}
    for line in lines[head + 1:]:
        if not line or line.startswith(("-", "note:")):
            continue
        first = re.split(r" {2,}", line[:ends[0]].strip())
        cells, start = [first[0], first[1] if len(first) > 1 else ""], ends[0]
        for end in ends[1:]:
            cells.append(line[start:end].strip())
            start = end
        rows[cells[0]] = tuple(cells[1:])
    return rows


def find(rows, label):
    matching = [cells for figure, cells in rows.items() if figure.startswith(label)]
    if len(matching) != 1:
        raise AssertionError(f"{len(matching)} rows start with {label!r}")
    return matching[0]


def median(cell):
    return float(cell.split(" / ")[1])


class VerdictsTest(unittest.TestCase):
    def check_consistent(self, rows):
        for figure, (app, bare, ratio, goal, met) in rows.items():
            if not goal and not met:
                continue
            with self.subTest(figure=figure):
                m = re.fullmatch(r"ratio <= ([\d.]+)", goal)
                self.assertIsNotNone(m, f"goal {goal!r} is not a ratio to the bare window")
                self.assertTrue(bare, "a goal without the bare window's figures")
                self.assertEqual(ratio, f"{median(app) / median(bare):.2f}")
                self.assertEqual(met, "yes" if float(ratio) <= float(m.group(1)) else "NO")

    def test_every_verdict_follows_the_figures_printed_in_its_row(self):
        window = window_results()
        # Medians whose unrounded ratio lies on the other side of the goal than the printed one.
        for run in window["app"]:
            run["pss_mb"] += 0.04  # 100.04 / 100.0 prints as 100.0 / 100.0
        for run in window["bare"]:
            run["first_script_ms"] = 100.0
            run["first_command_ms"] = 99.96  # prints as 100.0
        for run in window["app"]:
            run["first_script_ms"] = 115.04  # 1.1504 prints as 115.0 / 100.0 = 1.15
            run["first_command_ms"] = 114.96
        rows = table(window)
        self.check_consistent(rows)
        self.assertEqual(find(rows, "PSS of all processes")[4], "yes")
        self.assertEqual(find(rows, "exec -> first page script")[4], "yes")
        self.assertEqual(find(rows, "exec -> first command")[4], "yes")

    def test_only_the_window_figures_have_goals(self):
        rows = table(window_results())
        self.check_consistent(rows)
        for figure, (app, bare, ratio, goal, met) in rows.items():
            if figure.startswith(("sign-in", "store", "slow provider")):
                self.assertEqual((goal, met), ("", ""), figure)
        self.assertEqual(find(rows, "slow provider: UI-thread command, 100 waiting")[2], "1.03")

    def test_rows_at_just_above_and_just_below_each_goal(self):
        for label, key, goal in GOALS:
            for offset, expected in ((0.0, "yes"), (0.01, "NO"), (-0.01, "yes")):
                with self.subTest(row=label, ratio=round(goal + offset, 2)):
                    window = window_results()
                    for run, base in zip(window["app"], copy.deepcopy(window["bare"])):
                        run[key] = base[key] * round(goal + offset, 2)
                    rows = table(window)
                    app, bare, ratio, shown_goal, met = find(rows, label)
                    self.assertEqual(shown_goal, f"ratio <= {goal}")
                    self.assertEqual(ratio, f"{goal + offset:.2f}")
                    self.assertEqual(met, expected)


if __name__ == "__main__":
    unittest.main()
