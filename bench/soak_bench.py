"""Memory of the shell under a long run of page calls.

Runs the shell under one private X display (the end-to-end harness) on a page that makes
100,000 admitted calls with a 1 KiB argument, then twice 10 calls with the largest argument
that the bridge takes, and prints the resident memory of the shell's own process (not its web
processes) at each checkpoint of the page, with its change since the start and since the
first 1,000 calls, and the time the page took for the calls since the last checkpoint.

    python3 bench/soak_bench.py <korvane>
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import resident_kib  # noqa: E402  (puts the harness on the path)
from harness import Session  # noqa: E402

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "soak_pages")
CHECKPOINTS = [("calls_%d" % n, "after %d calls of 1 KiB" % n)
               for n in (0, 1000, 10000, 30000, 100000)]
CHECKPOINTS += [("largest_%d" % n, "after %d calls of 16 MiB" % n) for n in (10, 20)]


def main():
    os.environ["KORVANE_EXE"] = sys.argv[1]
    with Session(pages=PAGES) as s:
        shell = s.start("http://127.0.0.1:5174/soak.html")
        resident = {}
        for report, name in CHECKPOINTS:
            took = s.wait_report(report, 1800)["ms"]
            resident[report] = kib = resident_kib(shell.process.pid)
            since_thousand = kib - resident.get("calls_1000", kib)
            print("%-28s %7d KiB  %+6.1f MiB since the start, %+6.1f since 1,000 calls  %6.0f ms"
                  % (name, kib, (kib - resident["calls_0"]) / 1024, since_thousand / 1024, took),
                  flush=True)
        shell.kill()


if __name__ == "__main__":
    main()
