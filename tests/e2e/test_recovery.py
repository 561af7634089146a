"""The page stays alive: a killed web process and a load that found no server are followed by
the page running again in main, without a restart."""

import os
import re
import signal
import socket
import unittest

from harness import PAGE_PORT, PageServer, Session, wait_until

PAGE = "http://127.0.0.1:%d/window.html" % PAGE_PORT
LOADED = {"width": 1280, "height": 840}


def descendants(pid):
    """The ids of every process below pid."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def web_processes(shell):
    """The web processes that the shell started (WebKit may run them inside its sandbox)."""
    found = []
    for pid in descendants(shell.process.pid):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                program = f.read().split(b"\0")[0]
        except OSError:
            continue
        if program.endswith(b"WebKitWebProcess"):
            found.append(pid)
    return found


def bind(sock):
    """Whether sock could take the page port."""
    try:
        sock.bind(("127.0.0.1", PAGE_PORT))
        return True
    except OSError:
        return False


class RecoveryTest(unittest.TestCase):
    def test_killed_web_process_loads_the_page_again_with_back_off(self):
        with Session() as s:
            shell = s.start(PAGE)
            shell.window()
            self.assertEqual(s.wait_report("loaded"), LOADED)
            for kill in range(5):
                s.server.reports.clear()
                processes = web_processes(shell)
                self.assertTrue(processes, "no web process found")
                for pid in processes:
                    os.kill(pid, signal.SIGKILL)
                # A fresh page script reaches the server again.
                self.assertEqual(s.wait_report("loaded", timeout=60), LOADED, kill)
                self.assertIsNone(shell.process.poll())
            delays = [int(d) for d in re.findall(
                r"window main: the web process crashed; loading \S+ again in (\d+) s",
                shell.stderr())]
            self.assertEqual(delays, [1, 2, 4, 8, 16])
            shell.close()
            self.assertEqual(shell.wait(), 0)

    def test_load_without_a_server_is_tried_again_until_the_server_answers(self):
        with Session(server=False) as s:
            # The page port held but not listening: every connection to it is refused.
            port = socket.socket()
            self.assertTrue(wait_until(lambda: bind(port), 120), "the page port stays in use")
            try:
                shell = s.start(PAGE)
                shell.window()
                self.assertTrue(wait_until(lambda: "Connection refused" in shell.stderr(), 60),
                                shell.stderr())
            finally:
                port.close()
            s.server = PageServer()
            self.assertEqual(s.wait_report("loaded", timeout=120), LOADED)
            self.assertIn("window main: Could not connect", shell.stderr())
            self.assertIsNone(shell.process.poll())
            shell.close()
            self.assertEqual(shell.wait(), 0)


if __name__ == "__main__":
    unittest.main()
