import json
import unittest
import urllib.parse

from harness import PageServer, Session


def refused(key):
    return {"error": "Command %s not allowed by ACL" % key}


IS_ENABLED = "plugin:autostart|is_enabled"
BODY_KINDS = ("string", "empty", "blob", "typed_blob", "file", "form_data_text", "form_data_blob",
              "array_buffer", "typed_array", "url_search_params")
# WebKit sends no request whose body is a stream.
STREAM_BODY = {"readable_stream": {
    "thrown": "NotSupportedError: ReadableStream uploading is not supported"}}
ADMITTED = {"status": 200, "value": False}
REFUSED = {"status": 400, "value": refused(IS_ENABLED)["error"]}


def every_body(answer):
    return {kind: answer for kind in BODY_KINDS} | STREAM_BODY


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



class HostileCallerTest(unittest.TestCase):
    """Every kind of request body from every kind of caller: the bridge reads none of them, so
    each call is answered by the decision on its key, origin and window alone, and the shell
    answers a plain call through window.shellkit afterwards."""

    def table(self, top_document):
        with Session() as s:
            other = PageServer(5175)
            try:
                shell = s.start(top_document)
                table = s.wait_report("table", 120)
                self.assertIsNone(shell.process.poll(), shell.stderr())
                return table
            finally:
                other.close()

    def test_admitted_origin_with_its_frames_and_worker(self):
        self.assertEqual(self.table("http://127.0.0.1:5174/bodies.html?embedded"), {
            "top": every_body(ADMITTED),
            "same_origin_frame": every_body(ADMITTED),
            "worker": every_body(ADMITTED),
            "foreign_frame": every_body(REFUSED),
            "sandboxed_frame": every_body(REFUSED),
            "bad_arguments": {
                "not_json": {"status": 400, "value": "the call's arguments are not JSON"},
                "too_large": {"status": 400, "value": "the call's arguments are too large"},
            },
            "plain_call": {"ok": False},
        })

    def test_refused_origin_gets_the_refusal_whatever_it_sends(self):
        self.assertEqual(self.table("http://127.0.0.1:5175/bodies.html"), {
            "top": every_body(REFUSED),
            "bad_arguments": {"not_json": REFUSED, "too_large": REFUSED},
            "plain_call": refused(IS_ENABLED),
        })


class CallGateTest(unittest.TestCase):
    """The web process lets at most 64 unanswered calls of a page through in each of two lanes,
    the bridge's own calls and all others, and refuses an address longer than any call; the
    shell answers every stopped call with the reason."""

    def test_bursts_are_bounded_per_lane_and_their_room_comes_back(self):
        with Session() as s:
            other = PageServer(5175)
            try:
                shell = s.start("http://127.0.0.1:5174/gate.html")
                results = s.wait_report("gate", 120)
                self.assertIsNone(shell.process.poll(), shell.stderr())
            finally:
                other.close()

        def answer(status, value):
            return json.dumps({"status": status, "value": value}, separators=(",", ":"))

        too_many = answer(400, "the page has too many unanswered calls")
        self.assertEqual(results, {
            "frame_bursts": [{answer(400, REFUSED["value"]): 64, too_many: 36}] * 2,
            "bridge_burst": {answer(200, False): 64, too_many: 36},
            "direct_burst": {answer(200, False): 64, too_many: 36},
            "too_long": {answer(400, "the call's address is too long"): 1},
            "after": {answer(200, False): 1},
        })


class OwnOriginTest(unittest.TestCase):
    def test_the_window_document_reads_own_files_and_a_foreign_frame_does_not(self):
        with Session() as s:
            other = PageServer(5175)
            try:
                s.start("http://127.0.0.1:5174/assets.html")
                reads = s.wait_report("reads", 60)
            finally:
                other.close()
        self.assertEqual(reads["window"], {"status": 200, "html": True})
        self.assertEqual(list(reads["frame"]), ["thrown"])


if __name__ == "__main__":
    unittest.main()
