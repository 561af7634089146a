import unittest

from harness import Session, wait_until


class StartupTest(unittest.TestCase):
    def test_refused_launch_address_opens_no_window(self):
        with Session(server=False) as s:
            shell = s.start("file:///tmp/x")
            seen_window = wait_until(lambda: shell.process.poll() is not None or shell.windows())
            self.assertEqual(shell.wait(), 101)
            self.assertNotIsInstance(seen_window, list)
            self.assertEqual(shell.stderr().strip().splitlines()[-1],
                             "許可されていない起動 URL です: file:///tmp/x")

    def test_no_display(self):
        with Session(server=False) as s:
            shell = s.start("http://127.0.0.1:5174/window.html", env={"DISPLAY": ""})
            self.assertEqual(shell.wait(), 101)
            self.assertIn("error while running Korvane: ", shell.stderr())


if __name__ == "__main__":
    unittest.main()
