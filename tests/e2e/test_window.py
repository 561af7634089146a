import os
import re
import struct
import unittest

from harness import Session, wait_until

PAGE_BACKGROUND = (0x1D, 0x3B, 0x6E)  # the background of window.html


ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "icons", "icon.ico")


def default_window_icon():
    """The default window icon as _NET_WM_ICON holds an image: ARGB cardinals, rows top
    first. It is the first image of the application icon, a 32x32 bitmap stored bottom-up
    as blue, green, red, alpha."""
    with open(ICON, "rb") as f:
        ico = f.read()
    length, offset = struct.unpack_from("<II", ico, 6 + 8)
    width, height2, bits = struct.unpack_from("<iixxH", ico, offset + 4)
    assert (width, height2, bits) == (32, 64, 32)
    pixels = []
    for row in reversed(range(32)):
        for x in range(32):
            b, g, r, a = ico[offset + 40 + (row * 32 + x) * 4:][:4]
            pixels.append(a << 24 | r << 16 | g << 8 | b)
    return pixels


def window_icons(session, window):
    """The images of the window's _NET_WM_ICON: {(width, height): [ARGB cardinals]}."""
    text = session.x("xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON")
    values = [int(v) for v in re.findall(r"\d+", text.split("=", 1)[1])]
    images = {}
    while values:
        width, height = values[:2]
        images[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return images


def geometry(session, window):
    info = session.x("xwininfo", "-id", window)
    return (int(re.search(r"Width: (\d+)", info).group(1)),
            int(re.search(r"Height: (\d+)", info).group(1)))


class WindowTest(unittest.TestCase):
    def test_main_window(self):
        with Session() as s:
            shell = s.start("http://127.0.0.1:5174/window.html")
            window = shell.window()
            self.assertEqual(s.wait_report("loaded"), {"width": 1280, "height": 840})

            self.assertIn('_NET_WM_NAME(UTF8_STRING) = "Korvane"',
                          s.x("xprop", "-id", window, "_NET_WM_NAME"))
            self.assertEqual(geometry(s, window), (1280, 840))
            # The program is known by the application identifier, which names its desktop
            # entry, and its window shows the default window icon.
            self.assertIn('WM_CLASS(STRING) = "com.korvane.desktop"',
                          s.x("xprop", "-id", window, "WM_CLASS"))
            icons = window_icons(s, window)
            self.assertIn((32, 32), icons)
            self.assertEqual(icons[(32, 32)], default_window_icon())
            self.assertIn("program specified minimum size: 960 by 640",
                          s.x("xprop", "-id", window, "WM_NORMAL_HINTS"))
            # The web view shows the page: its background fills the window.
            self.assertTrue(wait_until(lambda: s.pixel(window, 100, 100) == PAGE_BACKGROUND, 20),
                            s.pixel(window, 100, 100))
            screenshot = os.environ.get("KORVANE_E2E_SCREENSHOT")
            if screenshot:
                s.screenshot(screenshot)

            s.x("xdotool", "windowsize", window, "1100", "700")
            self.assertTrue(wait_until(lambda: geometry(s, window) == (1100, 700), 10),
                            geometry(s, window))
            s.x("xdotool", "windowsize", window, "500", "400")
            wait_until(lambda: geometry(s, window) != (1100, 700), 5)
            width, height = geometry(s, window)
            self.assertGreaterEqual(width, 960)
            self.assertGreaterEqual(height, 640)

            # The web view keeps its data in the per-user folders of the application.
            for folder in ("XDG_DATA_HOME", "XDG_CACHE_HOME"):
                self.assertTrue(os.path.isdir(os.path.join(s.env[folder], "com.korvane.desktop")))

            shell.close()
            self.assertEqual(shell.wait(), 0)
            self.assertEqual(shell.windows(), [])


if __name__ == "__main__":
    unittest.main()
