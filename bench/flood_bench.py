"""Cost of a flood of page calls from a refused frame, and the top document's calls meanwhile.

Runs the shell under one private X display (the end-to-end harness) on an admitted page whose
frame, of a refused origin, sends 20,000 page calls of a 64 KiB argument at once, then one call
of a 256 MiB argument. It prints the peak resident memory of the shell's own process and of its
web processes (sampled every 50 ms) once the page has loaded, and then for each phase with the
time until the frame's last call had its end (and the time its loop took to send them), how
the calls ended, and the latency of the top document's calls (one every 100 ms) meanwhile.

    python3 bench/flood_bench.py <korvane>
"""

import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import resident_kib  # noqa: E402  (puts the harness on the path)
from harness import PageServer, Session  # noqa: E402

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "flood_pages")


def descendants(pid):
    """Every process below pid: the web processes run under their sandbox's launcher."""
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        found = [int(c) for c in f.read().split()]
    return found + [d for c in found for d in descendants(c)]


class PeakSampler:
    """The highest resident memory of a process, and of the sum of its children, since the
    last reset."""

    def __init__(self, pid):
        self.pid, self.shell, self.web = pid, 0, 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.wait(0.05):
            try:
                self.shell = max(self.shell, resident_kib(self.pid))
                self.web = max(self.web, sum(resident_kib(d) for d in descendants(self.pid)))
            except (FileNotFoundError, ProcessLookupError, RuntimeError):
                pass

    def take(self):
        peaks = self.shell, self.web
        self.shell = self.web = 0
        return peaks

    def stop(self):
        self._stop.set()
        self._thread.join()


def main():
    os.environ["KORVANE_EXE"] = sys.argv[1]
    with Session(pages=PAGES) as s:
        other = PageServer(5175, directory=PAGES)
        try:
            shell = s.start("http://127.0.0.1:5174/flood.html")
            sampler = PeakSampler(shell.process.pid)
            try:
                s.wait_report("loaded", 120)
                time.sleep(1)
                shell_kib, web_kib = sampler.take()
                print("%-22s shell peak %5.0f MiB, web processes %5.0f MiB"
                      % ("loaded, before", shell_kib / 1024, web_kib / 1024), flush=True)
                for phase, name in (("calls", "20,000 calls of 64 KiB"),
                                    ("huge", "1 call of 256 MiB")):
                    result = s.wait_report(phase, 1800)
                    shell_kib, web_kib = sampler.take()
                    print("%-22s shell peak %5.0f MiB, web processes %5.0f MiB; last end after"
                          " %6.1f s (sent in %.1f s) %s; top document: %d calls, median %.0f ms,"
                          " max %.0f ms"
                          % (name, shell_kib / 1024, web_kib / 1024, result["ms"] / 1000,
                             result["sent_ms"] / 1000, result["ended"], result["calls"],
                             result["median_ms"], result["max_ms"]), flush=True)
            finally:
                sampler.stop()
                shell.kill()
        finally:
            other.close()


if __name__ == "__main__":
    main()
