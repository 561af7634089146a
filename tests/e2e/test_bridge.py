import unittest
import urllib.parse

from harness import PageServer, Session


def refused(key):
    return {"error": "Command %s not allowed by ACL" % key}


ALL_REFUSED = {
    "open_https": refused("plugin:opener|open_url"),
    "open_file": refused("plugin:opener|open_url"),
    "reveal": refused("plugin:opener|reveal_item_in_dir"),
    "quote": refused("quote_autostart_command"),
    "tray": refused("plugin:tray|set_title"),
}


class BridgeTest(unittest.TestCase):
    def test_calls_from_the_development_origin(self):
        frame = "http://localhost:5175/frame.html"
        with Session() as s:
            other = PageServer(5175)
            try:
                s.start("http://127.0.0.1:5174/bridge.html?" + urllib.parse.urlencode({"frame": frame}))
                self.assertEqual(s.wait_report("results"), {
                    "open_https": {"ok": None},
                    "open_file": {"error": "Not allowed to open url file:///etc/passwd"},
                    "reveal": {"ok": None},
                    "quote": refused("quote_autostart_command"),
                    "tray": {"error": "Command set_title not found"},
                })
                # The frame of another origin inside the admitted page is refused everything.
                self.assertEqual(s.wait_report("frame_results"), ALL_REFUSED)
                self.assertEqual(s.opened(), ["https://example.com/from-page", "/etc"])
            finally:
                other.close()

    def test_calls_from_another_port_are_refused(self):
        with Session() as s:
            other = PageServer(5175)
            try:
                s.start("http://127.0.0.1:5175/bridge.html")
                self.assertEqual(s.wait_report("results"), ALL_REFUSED)
                self.assertEqual(s.opened(), [])
            finally:
                other.close()


if __name__ == "__main__":
    unittest.main()
