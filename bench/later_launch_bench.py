"""A later launch against a first launch, side by side in one run.

Under one private X display with a window manager (the end-to-end harness), each round starts
the shell on a local page and times it from process start to the page's report of its first
paint (a first launch to a running page); then, while it runs, it times later launches of the
same executable from process start to their exit (each hands over and ends). The figures are
the medians over all rounds, and their ratio.

    python3 bench/later_launch_bench.py <korvane> [rounds] [later launches per round]
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Session  # noqa: E402

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "startup_pages")
PAINT = "http://127.0.0.1:5174/paint.html"


def first_launch(session):
    """(seconds to first paint, the running shell)."""
    session.server.reports.clear()
    started = time.monotonic()
    shell = session.start(PAINT)
    try:
        session.wait_report("painted", 60)
    except AssertionError:
        shell.kill()
        raise RuntimeError("the first launch did not paint; its stderr:\n" + shell.stderr())
    return time.monotonic() - started, shell


def later_launch(session):
    """Seconds from start to exit of one later launch, which must end with 0."""
    started = time.monotonic()
    status = subprocess.run([session.exe], env=session.env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    seconds = time.monotonic() - started
    if status != 0:
        raise RuntimeError("a later launch ended with %d" % status)
    return seconds


def main():
    korvane = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    per_round = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    os.environ["KORVANE_EXE"] = korvane
    firsts, laters = [], []
    with Session(pages=PAGES) as s:
        for counted in [False] + [True] * rounds:  # a warm-up round first, not counted
            seconds, shell = first_launch(s)
            try:
                times = [later_launch(s) for _ in range(per_round)]
            finally:
                shell.kill()
            if counted:
                firsts.append(seconds)
                laters.extend(times)

    first = statistics.median(firsts)
    later = statistics.median(laters)
    print("first launch to a running page: median %.1f ms of %d (lowest %.1f, highest %.1f)"
          % (first * 1000, len(firsts), min(firsts) * 1000, max(firsts) * 1000))
    print("later launch to its end:        median %.1f ms of %d (lowest %.1f, highest %.1f)"
          % (later * 1000, len(laters), min(laters) * 1000, max(laters) * 1000))
    print("ratio later / first: %.3f" % (later / first))


if __name__ == "__main__":
    main()
