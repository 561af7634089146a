import time
import unittest

from harness import Session


class LinkClickTest(unittest.TestCase):
    def test_link_clicks(self):
        with Session() as s:
            shell = s.start("http://127.0.0.1:5174/links.html")
            window = shell.window()
            s.wait_report("ready")

            def click(y, *modifiers):
                s.x("xdotool", "mousemove", "--window", window, "200", str(y))
                for key in modifiers:
                    s.x("xdotool", "keydown", key)
                s.x("xdotool", "click", "1")
                for key in modifiers:
                    s.x("xdotool", "keyup", key)

            # target "_blank", https: to the default handler, once; the page stays.
            click(80)
            self.assertEqual(s.wait_opened(), ["https://example.com/blank"])
            # target "_blank", file: left to the page, which gets no window; nothing opens.
            click(200)
            time.sleep(1.5)
            self.assertEqual(s.opened(), ["https://example.com/blank"])
            self.assertIsNone(s.server.report("left"))
            self.assertEqual(len(shell.windows()), 1)
            # A plain link with Ctrl held goes to the handler too.
            click(320, "ctrl")
            self.assertEqual(s.wait_opened(2)[1], "http://127.0.0.1:5174/arrived.html?via=plain")
            self.assertIsNone(s.server.report("left"))
            # A plain click is left to the page.
            click(320)
            self.assertEqual(s.wait_report("arrived"), "plain")
            self.assertEqual(len(s.opened()), 2)


if __name__ == "__main__":
    unittest.main()
