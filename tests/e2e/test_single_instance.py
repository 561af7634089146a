"""Single instance end to end: later launches hand over to the running shell and end, whatever
state its window is in."""

import os
import signal
import subprocess
import unittest

from harness import PAGE_PORT, Session, wait_until

PAGE = "http://127.0.0.1:%d/window.html" % PAGE_PORT
SOCKET = "com.korvane.desktop-sic"


def state(session, window):
    return session.x("xprop", "-id", window, "_NET_WM_STATE")


def active_window(session):
    return session.x("xdotool", "getactivewindow", check=False).strip()


def pending_connections(socket):
    """How many connections wait to be accepted on the listening socket."""
    listening = subprocess.run(["ss", "-x", "-l", "-n", "-H"], capture_output=True,
                               text=True).stdout
    for line in listening.splitlines():
        fields = line.split()
        if len(fields) > 4 and fields[4] == socket:
            return int(fields[2])
    return 0


def visible_shell_windows(session):
    return session.x("xdotool", "search", "--onlyvisible", "--name", "^Korvane$",
                     check=False).split()


class SingleInstanceTest(unittest.TestCase):
    def test_later_launch_restores_and_focuses_the_minimised_window(self):
        with Session() as s:
            first = s.start(PAGE)
            window = first.window()
            s.x("xdotool", "windowminimize", "--sync", window)
            self.assertTrue(wait_until(lambda: "_NET_WM_STATE_HIDDEN" in state(s, window), 10))

            # From another working directory, with an address and a file name.
            cwd = os.getcwd()
            os.chdir(s.root)
            try:
                later = s.start(None, args=["https://example.com/", "notes.txt"])
            finally:
                os.chdir(cwd)
            self.assertEqual(later.wait(), 0)
            self.assertTrue(wait_until(lambda: "_NET_WM_STATE_HIDDEN" not in state(s, window), 10),
                            state(s, window))
            self.assertTrue(wait_until(lambda: active_window(s) == window, 10))
            self.assertEqual(first.windows(), [window])
            self.assertEqual(visible_shell_windows(s), [window])
            self.assertEqual(s.opened(), [])  # nothing handed to a browser
            self.assertIsNone(first.process.poll())

    def test_twenty_launches_at_once_then_a_killed_first_instance(self):
        with Session() as s:
            first = s.start(PAGE)
            window = first.window()
            later = [s.start(None, args=["--n=%d" % n]) for n in range(20)]
            self.assertEqual([shell.wait(60) for shell in later], [0] * 20)
            self.assertEqual(visible_shell_windows(s), [window])

            first.kill()  # SIGKILL: the lock goes with the process, the socket file stays
            self.assertTrue(os.path.exists(os.path.join(s.env["XDG_RUNTIME_DIR"], SOCKET)))
            successor = s.start(PAGE)
            successor_window = successor.window()
            self.assertIsNone(successor.process.poll())
            self.assertEqual(visible_shell_windows(s), [successor_window])
            again = s.start(None)
            self.assertEqual(again.wait(), 0)
            self.assertEqual(visible_shell_windows(s), [successor_window])

    def test_launch_before_the_first_window_exists(self):
        with Session() as s:
            first = s.start(PAGE)
            socket = os.path.join(s.env["XDG_RUNTIME_DIR"], SOCKET)
            self.assertTrue(wait_until(lambda: os.path.exists(socket), 60, 0.002), first.stderr())
            # Held still from the moment it listens, the first instance cannot show its window
            # before the later launch has connected.
            os.kill(first.process.pid, signal.SIGSTOP)
            try:
                self.assertEqual(first.windows(), [])
                later = s.start(None)
                self.assertTrue(wait_until(lambda: pending_connections(socket) == 1, 60))
                self.assertIsNone(later.process.poll())  # waits for its acknowledgement
            finally:
                os.kill(first.process.pid, signal.SIGCONT)
            self.assertEqual(later.wait(), 0)
            window = first.window()
            self.assertEqual(s.wait_report("loaded"), {"width": 1280, "height": 840})
            self.assertEqual(visible_shell_windows(s), [window])

if __name__ == "__main__":
    unittest.main()
