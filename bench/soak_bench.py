"""Memory of the shell under a long run of page calls.

Runs the shell under one private X display (the end-to-end harness) on a page that makes
100,000 admitted calls with a 1 KiB argument, then 10 calls with the largest argument that the
bridge takes, and prints the resident memory of the shell's own process (not its web
processes) at each checkpoint of the page.

    python3 bench/soak_bench.py <korvane>
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import resident_kib  # noqa: E402  (puts the harness on the path)
from harness import Session  # noqa: E402

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "soak_pages")
CHECKPOINTS = [0, 1000, 10000, 30000, 100000]


def main():
    os.environ["KORVANE_EXE"] = sys.argv[1]
    with Session(pages=PAGES) as s:
        shell = s.start("http://127.0.0.1:5174/soak.html")
        rows = []
        for calls in CHECKPOINTS:
            took = s.wait_report("calls_%d" % calls, 1800)["ms"]
            rows.append(("after %d calls of 1 KiB" % calls, resident_kib(shell.process.pid), took))
        took = s.wait_report("largest", 600)["ms"]
        rows.append(("after 10 calls of 16 MiB", resident_kib(shell.process.pid), took))
        shell.kill()
    first = rows[0][1]
    thousand = rows[1][1]
    for name, kib, ms in rows:
        print("%-28s %8d KiB  (%+.1f MiB from the start, %+.1f MiB from 1,000 calls; %.0f ms)"
              % (name, kib, (kib - first) / 1024, (kib - thousand) / 1024, ms))


if __name__ == "__main__":
    main()
