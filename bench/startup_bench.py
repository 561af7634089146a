"""Start-up, call round trip and memory of the shell against a bare WebKitGTK window.

Both programs run in turn under one private X display (the end-to-end harness), on the same
local page:
  - start-up: from process start to the page's report of its first paint;
  - resident memory of the program's own process (not its web processes) once painted;
  - in the shell's web view: one admitted page call through the bridge against one plain fetch
    of the kit's own scheme.

    python3 bench/startup_bench.py <korvane> <startup_bare_window> [runs]
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Session  # noqa: E402

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "startup_pages")
PAINT = "http://127.0.0.1:5174/paint.html"


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def start_up(session, exe=None):
    """(seconds to first paint, resident KiB) of one run of the shell, or of the program exe."""
    session.server.reports.clear()
    started = time.monotonic()
    shell = session.start(PAINT, args=[PAINT] if exe else [], exe=exe)
    try:
        session.wait_report("painted", 60)
        seconds = time.monotonic() - started
        time.sleep(1)
        return seconds, resident_kib(shell.process.pid)
    finally:
        shell.kill()


def main():
    korvane, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    os.environ["KORVANE_EXE"] = korvane
    shell_runs, bare_runs = [], []
    with Session(pages=PAGES) as s:
        start_up(s)  # a warm-up run of each, not counted
        start_up(s, bare)
        for _ in range(runs):
            shell_runs.append(start_up(s))
            bare_runs.append(start_up(s, bare))
        calls = []
        for _ in range(runs):
            s.server.reports.clear()
            shell = s.start("http://127.0.0.1:5174/calls.html")
            try:
                calls.append(s.wait_report("calls", 120))
            finally:
                shell.kill()

    def median(values):
        return statistics.median(values)

    shell_start = median([r[0] for r in shell_runs])
    bare_start = median([r[0] for r in bare_runs])
    shell_rss = median([r[1] for r in shell_runs])
    bare_rss = median([r[1] for r in bare_runs])
    print("start-up to first paint (median of %d): shell %.3f s, bare %.3f s, ratio %.2f"
          % (runs, shell_start, bare_start, shell_start / bare_start))
    print("resident memory of the process (median): shell %d KiB, bare %d KiB, ratio %.2f"
          % (shell_rss, bare_rss, shell_rss / bare_rss))
    ratios = sorted(c["call"] / c["fetch"] for c in calls)
    print("page call %.3f ms, plain fetch of the own scheme %.3f ms (medians of %d), ratio %.2f"
          " (median of the runs' ratios; lowest %.2f, highest %.2f)"
          % (median([c["call"] for c in calls]), median([c["fetch"] for c in calls]), runs,
             median(ratios), ratios[0], ratios[-1]))


if __name__ == "__main__":
    main()
