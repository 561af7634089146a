"""Login start end to end: the page's autostart commands, the repair of the entry at every
start, and a repair that cannot write."""

import os
import shutil
import subprocess
import unittest

from harness import CLIENT_TIMEOUT, PAGE_PORT, Session

PAGE = "http://127.0.0.1:%d/login_start.html?calls=" % PAGE_PORT
ENABLE = "plugin:autostart|enable"
DISABLE = "plugin:autostart|disable"
IS_ENABLED = "plugin:autostart|is_enabled"
QUOTE = "quote_autostart_command"


def entry_path(session):
    return os.path.join(session.env["XDG_CONFIG_HOME"], "autostart", "Korvane.desktop")


def read(path):
    with open(path) as f:
        return f.read()


def run_page(session, exe, calls):
    """Starts the shell on the test page, which makes the calls; their results, after the
    shell has been closed."""
    session.exe = exe
    shell = session.start(PAGE + ",".join(calls))
    shell.window()
    results = session.wait_report("results")
    session.server.reports.clear()
    shell.close()
    assert shell.wait() == 0, shell.stderr()
    return results


def start_and_close(session, exe):
    """One start of the shell, as far as its window, then closed; its standard error."""
    session.exe = exe
    shell = session.start("http://127.0.0.1:%d/window.html" % PAGE_PORT)
    shell.window()
    shell.close()
    assert shell.wait() == 0, shell.stderr()
    return shell.stderr()


class LoginStartTest(unittest.TestCase):
    def test_enable_repair_and_disable(self):
        with Session() as s:
            # The executable under a path with a space, so that the repair has to quote it.
            exe = os.path.join(s.root, "My Apps", "korvane")
            os.makedirs(os.path.dirname(exe))
            shutil.copy2(s.exe, exe)
            entry = entry_path(s)

            self.assertEqual(run_page(s, exe, [ENABLE, IS_ENABLED, QUOTE]),
                             [{"ok": None}, {"ok": True},
                              {"error": "Command quote_autostart_command not allowed by ACL"}])
            written = read(entry)
            # Quoted from the first write, so that the entry starts the program at once; the
            # refused repair from the remote page wrote nothing.
            quoted = '\nExec="%s"\n' % exe
            self.assertIn(quoted, written)
            for line in ("[Desktop Entry]\n", "\nType=Application\n", "\nName=Korvane\n",
                         "\nX-GNOME-Autostart-enabled=true\n"):
                self.assertIn(line, written)

            # A value that needs no change is not written again.
            os.utime(entry, (1000000000, 1000000000))
            self.assertNotIn("os error", start_and_close(s, exe))
            self.assertEqual(os.stat(entry).st_mtime, 1000000000)
            self.assertEqual(read(entry), written)

            # The next start repairs an entry in the old form, the path and one space, and
            # keeps every other line.
            unquoted = "\nExec=%s \n" % exe
            with open(entry, "w") as f:
                f.write(written.replace(quoted, unquoted) + "X-Test=kept as it is\n")
            before = read(entry)
            self.assertNotIn("os error", start_and_close(s, exe))
            self.assertEqual(read(entry), before.replace(unquoted, quoted))

            self.assertEqual(run_page(s, exe, [DISABLE, IS_ENABLED]),
                             [{"ok": None}, {"ok": False}])
            self.assertFalse(os.path.exists(entry))
            start_and_close(s, exe)
            self.assertFalse(os.path.exists(entry))

    def test_repair_that_cannot_write_changes_nothing_at_start(self):
        # Root writes into read-only folders: the shell runs without the rights that let it,
        # still as root, so it reaches the build and the session wherever they are.
        prefix = []
        if os.geteuid() == 0:
            caps = "-dac_override,-dac_read_search"
            prefix = ["setpriv", "--inh-caps=" + caps, "--bounding-set=" + caps]
        with Session() as s:
            # The old unquoted form of a path with a space, which the repair has to quote.
            exe = os.path.join(s.root, "My Apps", "korvane")
            os.makedirs(os.path.dirname(exe))
            shutil.copy2(s.exe, exe)
            entry = entry_path(s)
            os.makedirs(os.path.dirname(entry))
            before = "[Desktop Entry]\nType=Application\nName=Korvane\nExec=%s \n" % exe
            with open(entry, "w") as f:
                f.write(before)
            os.chmod(os.path.dirname(entry), 0o555)

            command = prefix + [exe]
            s.exe = command[0]
            shell = s.start("http://127.0.0.1:%d/window.html" % PAGE_PORT, args=command[1:])
            shell.window()
            self.assertEqual(s.wait_report("loaded"), {"width": 1280, "height": 840})
            shell.close()
            self.assertEqual(shell.wait(), 0)
            self.assertNotIn("os error", shell.stderr())
            self.assertEqual(read(entry), before)


if __name__ == "__main__":
    unittest.main()
