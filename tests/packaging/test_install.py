"""`cmake --install` into a temporary DESTDIR: the program, its desktop entry, its icon in the
hicolor theme and its AppStream metadata, accepted by the desktop's own validators."""

import configparser
import os
import shlex
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ID = "com.korvane.desktop"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", path
    return struct.unpack(">II", header[16:24])


def exec_argv(value):
    """The argument vector of an Exec value: string escapes, then the quoting rules, which
    for a field without field codes agree with the POSIX shell's double quotes."""
    assert "%" not in value.replace("%%", ""), value
    text = value.replace("\\\\", "\\").replace("%%", "%")
    return shlex.split(text)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.destdir = tempfile.TemporaryDirectory(prefix="korvane-install-")
        subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["KORVANE_BUILD_DIR"]],
                       env=dict(os.environ, DESTDIR=cls.destdir.name), check=True,
                       stdout=subprocess.DEVNULL)
        cls.prefix = os.environ["KORVANE_INSTALL_PREFIX"]
        cls.root = cls.destdir.name + cls.prefix

    @classmethod
    def tearDownClass(cls):
        cls.destdir.cleanup()

    def installed(self, *parts):
        path = os.path.join(self.root, *parts)
        self.assertTrue(os.path.isfile(path), path)
        return path

    def validate(self, *command):
        done = subprocess.run(list(command), capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_program(self):
        program = self.installed("bin", "korvane")
        self.assertTrue(os.access(program, os.X_OK))

    def test_program_loads_its_installed_gui_layer(self):
        # Without a display the program ends at GTK's start, which the layer makes: so the
        # layer was found where it was installed.
        program = self.installed("bin", "korvane")
        with tempfile.TemporaryDirectory() as runtime:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
                   "HOME": runtime}
            done = subprocess.run([program], env=env, capture_output=True, text=True)
        self.assertEqual(done.returncode, 101)
        self.assertEqual(done.stderr, "error while running Korvane: cannot open a display for GTK\n")
        self.installed(os.environ["KORVANE_INSTALLED_GUI_LAYER"])

    def test_desktop_entry(self):
        path = self.installed("share", "applications", ID + ".desktop")
        self.validate("desktop-file-validate", path)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(path, encoding="utf-8")
        group = entry["Desktop Entry"]
        self.assertEqual(group["Type"], "Application")
        self.assertEqual(group["Name"], "Korvane")
        self.assertEqual(group["Icon"], ID)
        self.assertEqual(exec_argv(group["Exec"]), [os.path.join(self.prefix, "bin", "korvane")])

    def test_icons(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.installed("share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                                      ID + ".png")
                self.assertEqual(png_size(path), (size, size))

    def test_metainfo(self):
        path = self.installed("share", "metainfo", ID + ".metainfo.xml")
        self.validate("appstreamcli", "validate", "--no-net", path)
        component = ElementTree.parse(path).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), ID)
        self.assertEqual(component.findtext("name"), "Korvane")
        self.assertEqual(component.findtext("summary"), "Korvane desktop shell")
        self.assertEqual(component.findtext("developer_name"), "Quillfen")
        self.assertEqual([r.get("version") for r in component.iter("release")], ["0.1.1"])
        self.assertEqual(component.find("launchable").text, ID + ".desktop")


if __name__ == "__main__":
    unittest.main()
