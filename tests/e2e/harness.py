"""Runs the real korvane executable under a private X display.

A Session gives each test a temporary home with its XDG folders, an Xvfb server on a free
display number with openbox as window manager, a recording default handler for http, https,
mailto, tel and folders, and the page server on 127.0.0.1:5174 that serves tests/e2e/pages and collects
what the pages report to /report.

    with Session() as s:
        shell = s.start("http://127.0.0.1:5174/bridge.html")
        s.wait_report("done")
        shell.close()
        assert shell.wait() == 0

Environment: KORVANE_EXE, the path of the executable under test.
"""

import contextlib
import http.server
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.parse

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
PAGE_PORT = 5174
# How long one X client or server start may take: one that hangs fails the test instead.
CLIENT_TIMEOUT = 30
# Every process the harness starts is killed when the test process ends, however it ends.
WITH_PARENT = ("setpriv", "--pdeathsig", "KILL")
# The recording handler takes the four schemes and folders.
HANDLED_TYPES = tuple("x-scheme-handler/" + s for s in ("http", "https", "mailto", "tel")) + (
    "inode/directory",)
# The tests' one starter of a private X server.
START_DISPLAY = os.path.join(os.path.dirname(os.path.dirname(PAGES)), "support", "start-display")
# The configuration of the session's own message bus.
BUS_CONFIG = os.path.join(os.path.dirname(os.path.dirname(PAGES)), "data", "session-bus.conf")


def wait_until(predicate, timeout=20.0, interval=0.05):
    """The first true value of predicate(), or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def read_line(fd, timeout=CLIENT_TIMEOUT):
    """The first line a starting server writes to the pipe fd (which this closes), or "" if it
    ends, or writes no whole line within timeout seconds."""
    deadline = time.monotonic() + timeout
    data = b""
    with os.fdopen(fd, "rb", buffering=0) as f:
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([f], [], [], left)[0]:
                return ""
            chunk = f.read(256)
            if not chunk:
                break
            data += chunk
    return data.split(b"\n")[0].decode().strip()


class PageServer:
    """Serves the test pages and keeps every report a page sends.

    A report is a POST to /report with the JSON body {"name": ..., "value": ...} (any origin
    may send it: the reply allows every origin), or a GET /report?name=...&value=... where the
    value is JSON text.
    """

    def __init__(self, port=PAGE_PORT, directory=PAGES):
        self.reports = []
        self.requests = []
        self._changed = threading.Condition()
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=directory, **kwargs)

            def log_message(self, *args):
                pass

            def end_headers(self):
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def _answer_report(self, name, value):
                server._add(name, value)
                self.send_response(204)
                self.end_headers()

            def do_GET(self):
                parts = urllib.parse.urlsplit(self.path)
                server._seen(self.path)
                if parts.path == "/report":
                    query = urllib.parse.parse_qs(parts.query)
                    value = query.get("value", ["null"])[0]
                    self._answer_report(query.get("name", [""])[0], json.loads(value))
                else:
                    super().do_GET()

            def do_POST(self):
                server._seen(self.path)
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                report = json.loads(body or b"{}")
                self._answer_report(report.get("name", ""), report.get("value"))

        http.server.ThreadingHTTPServer.allow_reuse_address = True
        # The port is fixed (the policy admits it); wait for another user of it to finish.
        deadline = time.monotonic() + 120
        while True:
            try:
                self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.5)
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def _add(self, name, value):
        with self._changed:
            self.reports.append((name, value))
            self._changed.notify_all()

    def _seen(self, path):
        with self._changed:
            self.requests.append(path)

    def report(self, name):
        """The value of the latest report called name, or None."""
        with self._changed:
            values = [v for n, v in self.reports if n == name]
        return values[-1] if values else None

    def wait_report(self, name, timeout=20.0):
        """The value of the first report called name; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for n, v in self.reports:
                    if n == name:
                        return v
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(
                        "no report %r within %ss; reports: %r" % (name, timeout, self.reports))
                self._changed.wait(left)

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


class Shell:
    """One korvane process."""

    def __init__(self, session, command, env):
        self.session = session
        self._stderr_path = os.path.join(session.root, "stderr-%d" % len(session.shells))
        with open(self._stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(
                list(WITH_PARENT) + command, env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)

    def wait(self, timeout=30.0):
        """The exit status; fails after timeout seconds."""
        return self.process.wait(timeout)

    def stderr(self):
        with open(self._stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def windows(self):
        """The ids of the shell's visible top-level windows."""
        return self.session.x("xdotool", "search", "--onlyvisible", "--pid",
                              str(self.process.pid), check=False).split()

    def window(self, timeout=30.0):
        """The id of the shell's one window, once it is mapped."""
        found = wait_until(self.windows, timeout)
        if not found:
            raise AssertionError("no window appeared; stderr:\n" + self.stderr())
        return found[0]

    def close(self):
        """Closes the window as a user would, through the window manager."""
        window = self.window()
        self.session.x("xdotool", "windowactivate", "--sync", window, check=False)
        # The key goes through the server, where the window manager's binding takes it.
        self.session.x("xdotool", "key", "alt+F4")

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class Session:
    """A temporary home, an X display with a window manager, the recording handler and the
    page server. Use it as a context manager; everything it started ends with it."""

    def __init__(self, handler=True, server=True, pages=PAGES):
        self.exe = os.environ["KORVANE_EXE"]
        self.root = tempfile.mkdtemp(prefix="korvane-e2e-")
        self.home = os.path.join(self.root, "home")
        self.record_file = os.path.join(self.root, "opened.txt")
        self.shells = []
        self._processes = []
        self.server = None
        try:
            self.env = self._make_home(handler)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
            self.display = self._start_display()
            self.env["DISPLAY"] = self.display
            self.server = PageServer(directory=pages) if server else None
        except BaseException:
            # What started before the failure ends here, as no "with" block will end it.
            self.__exit__(None, None, None)
            raise

    # -- set-up -----------------------------------------------------------------------------

    def _make_home(self, handler):
        dirs = {
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            # No system-wide desktop entries: the recording handler is the only handler.
            "XDG_DATA_DIRS": os.path.join(self.root, "system-data"),
            "XDG_CONFIG_DIRS": os.path.join(self.root, "system-config"),
            # The shells' temporary files, and their private fallback runtime folder.
            "TMPDIR": os.path.join(self.root, "tmp"),
        }
        for path in dirs.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        # The system's settings schemas and MIME database stay visible without its folders.
        os.symlink("/usr/share/mime", os.path.join(dirs["XDG_DATA_DIRS"], "mime"))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               "GSETTINGS_SCHEMA_DIR": "/usr/share/glib-2.0/schemas", "GDK_BACKEND": "x11",
               "GTK_A11Y": "none", "NO_AT_BRIDGE": "1"}
        env.update(dirs)
        if handler:
            self._install_recorder(dirs)
        return env

    def _install_recorder(self, dirs):
        script = os.path.join(self.root, "record-opened")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> %s\n' % self.record_file)
        os.chmod(script, 0o755)
        applications = os.path.join(dirs["XDG_DATA_HOME"], "applications")
        os.makedirs(applications, exist_ok=True)
        types = ";".join(HANDLED_TYPES)
        with open(os.path.join(applications, "korvane-test-recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                    "Exec=%s %%u\nMimeType=%s;\nNoDisplay=true\n" % (script, types))
        with open(os.path.join(dirs["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n")
            for t in HANDLED_TYPES:
                f.write("%s=korvane-test-recorder.desktop\n" % t)

    def _start_bus(self):
        """The address of a message bus that the session starts and stops itself."""
        read_end, write_end = os.pipe()
        self._processes.append(subprocess.Popen(
            [*WITH_PARENT, "dbus-daemon", "--nofork", "--config-file=" + BUS_CONFIG,
             "--address=unix:dir=" + self.env["XDG_RUNTIME_DIR"],
             "--print-address=%d" % write_end], pass_fds=(write_end,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        address = read_line(read_end)
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        return address

    def _start_display(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            [START_DISPLAY, str(write_end), "1920x1200x24"], pass_fds=(write_end,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self._processes.append(xvfb)
        number = read_line(read_end)
        if not number:
            raise RuntimeError("Xvfb did not start")
        display = ":" + number
        # openbox reads its configuration and theme from the system's folders.
        wm_env = {k: v for k, v in self.env.items() if k not in ("XDG_DATA_DIRS", "XDG_CONFIG_DIRS")}
        wm_env["DISPLAY"] = display
        self._processes.append(subprocess.Popen(
            [*WITH_PARENT, "openbox"], env=wm_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # openbox is ready once it has announced itself on the root window.
        if not wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
                ["xprop", "-root", "-display", display], capture_output=True, text=True,
                timeout=CLIENT_TIMEOUT).stdout, 10):
            raise RuntimeError("openbox did not start")
        return display

    # -- use --------------------------------------------------------------------------------

    def start(self, launch_url=None, args=(), env=None, exe=None):
        """Starts korvane (or the program exe); launch_url goes to KORVANE_DESKTOP_URL."""
        shell_env = dict(self.env)
        if launch_url is not None:
            shell_env["KORVANE_DESKTOP_URL"] = launch_url
        shell_env.update(env or {})
        shell = Shell(self, [exe or self.exe] + list(args), shell_env)
        self.shells.append(shell)
        return shell

    def x(self, *command, check=True):
        """Runs an X client on the session's display; its standard output. A client that has
        not ended after CLIENT_TIMEOUT seconds is killed and fails the test."""
        done = subprocess.run(list(command), env=dict(self.env), capture_output=True,
                              text=True, check=check, timeout=CLIENT_TIMEOUT)
        return done.stdout

    def opened(self):
        """The addresses the recording handler received, in order."""
        with contextlib.suppress(FileNotFoundError):
            with open(self.record_file) as f:
                return f.read().splitlines()
        return []

    def wait_opened(self, count=1, timeout=20.0):
        found = wait_until(lambda: len(self.opened()) >= count and self.opened(), timeout)
        if not found:
            raise AssertionError("the handler received %r" % self.opened())
        return found

    def wait_report(self, name, timeout=20.0):
        try:
            return self.server.wait_report(name, timeout)
        except AssertionError as error:
            # The web process reaches the display through its socket file only; a socket that
            # something else removed leaves it without a display, and the page never reports.
            socket = "/tmp/.X11-unix/X" + self.display[1:]
            if not os.path.exists(socket):
                raise AssertionError("%s; the display's socket %s is gone" % (error, socket))
            raise

    def screenshot(self, path):
        self.x("import", "-window", "root", path)

    def pixel(self, window, x, y):
        """The colour (r, g, b) shown at (x, y) inside the window."""
        info = self.x("xwininfo", "-id", window)
        left = int(re.search(r"Absolute upper-left X: +(-?\d+)", info).group(1))
        top = int(re.search(r"Absolute upper-left Y: +(-?\d+)", info).group(1))
        text = self.x("import", "-window", "root", "-crop", "1x1+%d+%d" % (left + x, top + y),
                      "-depth", "8", "txt:-")
        return tuple(int(v) for v in re.search(r"\((\d+),(\d+),(\d+)", text).groups())

    # -- tear-down --------------------------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for shell in self.shells:
            shell.kill()
        if self.server:
            self.server.close()
        for process in reversed(self._processes):
            process.terminate()
            with contextlib.suppress(subprocess.TimeoutExpired):
                process.wait(5)
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.root, ignore_errors=True)
        return False
