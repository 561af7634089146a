"""Single instance end to end: later launches hand over to the running shell and end, whatever
state its window is in."""

import fcntl
import os
import signal
import subprocess
import time
import unittest

from harness import CLIENT_TIMEOUT, PAGE_PORT, Session, wait_until

PAGE = "http://127.0.0.1:%d/window.html" % PAGE_PORT
SOCKET = "com.korvane.desktop-sic"
LOCK = "com.korvane.desktop-sim"


def state(session, window):
    return session.x("xprop", "-id", window, "_NET_WM_STATE")


def active_window(session):
    return session.x("xdotool", "getactivewindow", check=False).strip()


def pending_connections(socket):
    """How many connections wait to be accepted on the listening socket."""
    listening = subprocess.run(["ss", "-x", "-l", "-n", "-H"], capture_output=True,
                               text=True, timeout=CLIENT_TIMEOUT).stdout
    for line in listening.splitlines():
        fields = line.split()
        if len(fields) > 4 and fields[4] == socket:
            return int(fields[2])
    return 0


def visible_shell_windows(session):
    return session.x("xdotool", "search", "--onlyvisible", "--name", "^Korvane$",
                     check=False).split()


class SingleInstanceTest(unittest.TestCase):
    def assert_sole_instance(self, session, shell):
        """shell runs with the one window there is, and a later launch hands over to it."""
        window = shell.window()
        self.assertIsNone(shell.process.poll())
        self.assertEqual(visible_shell_windows(session), [window])
        self.assertEqual(session.start(None).wait(), 0)
        self.assertEqual(visible_shell_windows(session), [window])

    def start_minimised(self, session):
        """The first instance, and its window once it is minimised."""
        first = session.start(PAGE)
        window = first.window()
        session.x("xdotool", "windowminimize", "--sync", window)
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_HIDDEN" in state(session, window), 10))
        return first, window

    def assert_brought_forward(self, session, window):
        """The window is restored, active and the only one."""
        self.assertTrue(
            wait_until(lambda: "_NET_WM_STATE_HIDDEN" not in state(session, window), 10),
            state(session, window))
        self.assertTrue(wait_until(lambda: active_window(session) == window, 10))
        self.assertEqual(visible_shell_windows(session), [window])

    def test_later_launch_restores_and_focuses_the_minimised_window(self):
        with Session() as s:
            first, window = self.start_minimised(s)

            # From another working directory, with an address and a file name.
            cwd = os.getcwd()
            os.chdir(s.root)
            try:
                later = s.start(None, args=["https://example.com/", "notes.txt"])
            finally:
                os.chdir(cwd)
            self.assertEqual(later.wait(), 0)
            self.assert_brought_forward(s, window)
            self.assertEqual(first.windows(), [window])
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
            self.assert_sole_instance(s, s.start(PAGE))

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

    def test_later_launch_without_a_display_hands_over_without_loading_the_gui(self):
        with Session() as s:
            _, window = self.start_minimised(s)

            # The loader reports every library it loads on the standard error stream.
            later = s.start(None, env={"DISPLAY": "", "LD_DEBUG": "libs"})
            self.assertEqual(later.wait(), 0, later.stderr()[-2000:])
            loaded = later.stderr()
            self.assertIn("libc.so", loaded)
            for gui_library in ("libgtk-4", "libgdk", "libwebkitgtk", "libjavascriptcoregtk",
                                "libshellkit_gui"):
                self.assertNotIn(gui_library, loaded)
            self.assert_brought_forward(s, window)

    def test_paused_first_instance_is_waited_for(self):
        with Session() as s:
            first = s.start(PAGE)
            window = first.window()
            socket = os.path.join(s.env["XDG_RUNTIME_DIR"], SOCKET)
            os.kill(first.process.pid, signal.SIGSTOP)
            try:
                later = s.start(None)
                self.assertTrue(wait_until(lambda: pending_connections(socket) == 1, 60))
                # Longer than any give-up time a launch might have had: it still waits, and
                # no second window appears.
                time.sleep(8)
                self.assertIsNone(later.process.poll(), later.stderr())
                self.assertEqual(visible_shell_windows(s), [window])
            finally:
                os.kill(first.process.pid, signal.SIGCONT)
            self.assertEqual(later.wait(), 0)
            self.assertEqual(visible_shell_windows(s), [window])
            self.assertIsNone(first.process.poll())

    def test_waiting_launch_takes_over_from_a_killed_first_instance(self):
        with Session() as s:
            first = s.start(PAGE)
            first.window()
            socket = os.path.join(s.env["XDG_RUNTIME_DIR"], SOCKET)
            os.kill(first.process.pid, signal.SIGSTOP)
            later = s.start(PAGE)
            self.assertTrue(wait_until(lambda: pending_connections(socket) == 1, 60))
            s.server.reports.clear()
            first.kill()  # SIGKILL while the later launch waits for its acknowledgement

            self.assertEqual(s.wait_report("loaded"), {"width": 1280, "height": 840})
            self.assert_sole_instance(s, later)

    def test_hundred_launches_at_once(self):
        with Session() as s:
            shells = [s.start(PAGE, args=["--n=%d" % n]) for n in range(100)]
            # One of them is the first instance; every other one hands over and ends.
            self.assertTrue(wait_until(
                lambda: sum(shell.process.poll() is not None for shell in shells) == 99, 120),
                [shell.process.poll() for shell in shells])
            ended = [shell for shell in shells if shell.process.poll() is not None]
            self.assertEqual([shell.wait() for shell in ended], [0] * 99,
                             [shell.stderr() for shell in ended if shell.wait() != 0][:3])
            [first] = [shell for shell in shells if shell.process.poll() is None]
            window = first.window()
            self.assertEqual(visible_shell_windows(s), [window])
            first.close()
            self.assertEqual(first.wait(), 0)

    def test_hand_over_larger_than_a_message_brings_the_window_forward(self):
        with Session() as s:
            first, window = self.start_minimised(s)
            # Twelve arguments of nearly the longest length the system takes, over 1.5 MB.
            later = s.start(None, args=["x" * (128 * 1024 - 1)] * 12)
            self.assertEqual(later.wait(), 0, later.stderr())
            self.assert_brought_forward(s, window)
            # The first instance goes on receiving.
            self.assertEqual(s.start(None).wait(), 0)
            self.assertIsNone(first.process.poll())

    def test_removed_or_replaced_socket_is_made_again(self):
        with Session() as s:
            first = s.start(PAGE)
            window = first.window()
            socket = os.path.join(s.env["XDG_RUNTIME_DIR"], SOCKET)
            os.remove(socket)
            self.assertEqual(s.start(None).wait(), 0)
            os.remove(socket)
            with open(socket, "w") as f:
                f.write("not a socket")
            self.assertEqual(s.start(None).wait(), 0)
            self.assertEqual(visible_shell_windows(s), [window])
            self.assertIsNone(first.process.poll())

    def test_lock_holder_that_does_not_listen_is_given_up(self):
        with Session() as s:
            # Holds the lock and never listens, as a first instance stopped before it listens.
            lock = os.open(os.path.join(s.env["XDG_RUNTIME_DIR"], LOCK), os.O_RDWR | os.O_CREAT,
                           0o600)
            try:
                fcntl.flock(lock, fcntl.LOCK_EX)
                later = s.start(PAGE)
                self.assertEqual(later.wait(timeout=60), 101)
                self.assertIn("does not answer yet; waiting up to 10 s", later.stderr())
                self.assertIn("but does not answer", later.stderr().splitlines()[-1])
                self.assertEqual(visible_shell_windows(s), [])
            finally:
                os.close(lock)
            # Once the lock is free, a launch is the first instance.
            self.assert_sole_instance(s, s.start(PAGE))

    def runtime_folder(self, session, name, mode):
        path = os.path.join(session.root, name)
        os.makedirs(path)
        os.chmod(path, mode)
        return path

    def test_runtime_folder_open_to_others_or_missing_gives_one_instance(self):
        with Session() as s:
            for runtime in (self.runtime_folder(s, "sticky", 0o1777),
                            os.path.join(s.root, "missing")):
                env = {"XDG_RUNTIME_DIR": runtime}
                first = s.start(PAGE, env=env)
                window = first.window()
                self.assertEqual(s.start(None, env=env).wait(), 0)
                self.assertEqual(visible_shell_windows(s), [window])
                first.close()
                self.assertEqual(first.wait(), 0)
                if runtime.endswith("sticky"):
                    self.assertIn("XDG_RUNTIME_DIR %s: open to other users; using a private "
                                  "folder instead" % runtime, first.stderr())

    def test_runtime_folder_too_long_for_the_web_view_stops_the_start(self):
        with Session() as s:
            runtime = self.runtime_folder(s, "r" * (100 - len(s.root) - 1), 0o700)
            self.assertEqual(len(runtime), 100)
            shell = s.start(PAGE, env={"XDG_RUNTIME_DIR": runtime})
            self.assertEqual(shell.wait(), 101)
            self.assertEqual(shell.stderr().splitlines()[-1],
                             "error while running Korvane: the runtime folder %s is too long "
                             "for the web view's socket paths (at most 80 bytes)" % runtime)
            self.assertEqual(visible_shell_windows(s), [])


if __name__ == "__main__":
    unittest.main()
