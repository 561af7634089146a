import time
import unittest
import urllib.parse

from harness import Session

FAILURE_LINE = "外部ブラウザを開けませんでした: "


def open_window(session, address):
    """Starts the shell on a page whose button opens address in a new window, and clicks it."""
    shell = session.start(
        "http://127.0.0.1:5174/open.html?" + urllib.parse.urlencode({"url": address}))
    window = shell.window()
    session.wait_report("ready")
    session.x("xdotool", "mousemove", "--window", window, "400", "300", "click", "1")
    return shell


class NewWindowTest(unittest.TestCase):
    def test_https_goes_to_the_default_handler_once(self):
        with Session() as s:
            shell = open_window(s, "https://example.com/new?x=1")
            self.assertEqual(s.wait_report("opened"), {"refused": True})
            self.assertEqual(s.wait_opened(), ["https://example.com/new?x=1"])
            time.sleep(1.5)
            self.assertEqual(s.opened(), ["https://example.com/new?x=1"])
            self.assertEqual(len(shell.windows()), 1)

    def test_addresses_outside_the_scope_open_nothing(self):
        with Session() as s:
            for address in ["file:///etc/hostname", "data:text/html,<p>x</p>", "about:blank",
                            "shellkit://localhost/"]:
                with self.subTest(address=address):
                    s.server.reports.clear()
                    shell = open_window(s, address)
                    try:
                        self.assertEqual(s.wait_report("opened"), {"refused": True})
                        time.sleep(1.5)
                        self.assertEqual(s.opened(), [])
                        self.assertEqual(len(shell.windows()), 1)
                    finally:
                        shell.kill()
                    self.assertNotIn(FAILURE_LINE, shell.stderr())

    def test_failure_to_open_is_reported_and_the_window_stays_alone(self):
        with Session(handler=False) as s:
            shell = open_window(s, "https://example.com/")
            self.assertEqual(s.wait_report("opened"), {"refused": True})
            lines = [line for line in shell.stderr().splitlines() if FAILURE_LINE in line]
            self.assertEqual(len(lines), 1, shell.stderr())
            self.assertTrue(lines[0].startswith(FAILURE_LINE))
            self.assertGreater(len(lines[0]), len(FAILURE_LINE))
            self.assertEqual(len(shell.windows()), 1)


if __name__ == "__main__":
    unittest.main()
