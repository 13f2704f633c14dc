"""What the benchmark scripts share: a program started on a fresh home with a probe in its page, whose marks it
follows; the processes it started; the figures taken from the marks; and the --json FILE option."""
import json
import os
import signal
import subprocess
import threading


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


def cpu_ms(stat_path):
    """Processor time (user and system) of the process or thread whose stat file this is."""
    try:
        with open(stat_path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return 0.0
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def tree_activity(pid):
    """The processor time so far (ms) of the process and all its descendants, and the context switches so far
    (voluntary and involuntary: each is a thread going to sleep or being put off the processor) of each of their
    threads, by (process, thread)."""
    cpu, switches = 0.0, {}
    for p in descendants(pid):
        cpu += cpu_ms(f"/proc/{p}/stat")
        try:
            tasks = os.listdir(f"/proc/{p}/task")
        except OSError:
            continue
        for task in tasks:
            count = 0
            try:
                with open(f"/proc/{p}/task/{task}/status") as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                            count += int(line.split()[1])
            except OSError:
                continue
            switches[(p, int(task))] = count
    return cpu, switches


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


class Probed:
    """A benchmarked program, in a session of its own, whose standard error (where the probe's marks go) is
    followed line by line on a thread of its own once `follow` is called."""

    def __init__(self, command, env):
        self.proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     start_new_session=True, text=True, errors="replace")
        self.pid = self.proc.pid
        self.reported = threading.Event()  # the probe's result arrived, or the program closed its standard error
        self.reader = None

    def follow(self, on_line):
        """Calls on_line(line) for each line; the result line's call comes before `reported` is set."""
        def read():
            for line in self.proc.stderr:
                on_line(line)
                if "probe:result" in line:
                    self.reported.set()
            self.reported.set()
        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()

    def stop(self):
        """Ends the program and everything it started."""
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait(10)
        if self.reader:
            self.reader.join(5)


def round_trips(arrivals):
    """Host-side round trips (ms): from one call's arrival to the next one's, as the page awaits each answer."""
    return [(b - a) / 1e6 for a, b in zip(arrivals, arrivals[1:])]


def take_json_option(args):
    """Removes "--json FILE" from the argument list `args` and returns FILE, or None when it is not there."""
    if "--json" not in args:
        return None
    at = args.index("--json")
    path = args[at + 1]
    del args[at:at + 2]
    return path


def write_json(path, summary):
    """Writes the figures to the --json FILE, when one was given."""
    if path:
        with open(path, "w") as f:
            json.dump(summary, f, indent=2)
