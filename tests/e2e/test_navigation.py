import socket
import threading
import time
import unittest
import urllib.parse

from harness import Session, wait_until

PAGE = "http://127.0.0.1:5174/navigate.html?"


def navigate(*targets):
    return PAGE + urllib.parse.urlencode([("to", t) for t in targets])


class Listener:
    """A TCP port that counts connections: an https navigation that proceeds connects to it."""

    def __init__(self):
        self.connections = 0
        self._socket = socket.create_server(("127.0.0.1", 0))
        self.port = self._socket.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self._socket.accept()
            except OSError:
                return
            self.connections += 1
            connection.close()

    def close(self):
        self._socket.close()


class NavigationTest(unittest.TestCase):
    def test_allowed_schemes_proceed(self):
        # Each target reports its own arrival or, for about:blank, is seen by the page it
        # replaced as it left; data goes to a frame, so its page stays.
        cases = [("about:blank", "left", navigate("about:blank")),
                 ("data", "arrived", "data"),
                 ("blob", "arrived", "blob"),
                 ("http://127.0.0.1:5174/arrived.html?via=http", "arrived", "http")]
        with Session() as s:
            for target, report, value in cases:
                with self.subTest(target=target):
                    s.server.reports.clear()
                    shell = s.start(navigate(target))
                    try:
                        self.assertEqual(s.wait_report(report), value)
                    finally:
                        shell.kill()
            listener = Listener()
            try:
                shell = s.start(navigate("https://127.0.0.1:%d/" % listener.port))
                self.assertTrue(wait_until(lambda: listener.connections > 0), "no https connection")
            finally:
                shell.kill()
                listener.close()

    def test_file_mailto_and_tel_are_cancelled(self):
        url = navigate("file:///etc/hostname", "mailto:someone@example.com", "tel:+81312345678")
        with Session() as s:
            shell = s.start(url)
            self.assertEqual(s.wait_report("stayed"), url)
            time.sleep(1)
            self.assertIsNone(s.server.report("left"))
            self.assertEqual(s.opened(), [])
            self.assertEqual(len(shell.windows()), 1)


if __name__ == "__main__":
    unittest.main()
