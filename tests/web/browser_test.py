#!/usr/bin/python3
"""Plays the web build in headless Chromium at a phone's size, driven through the DevTools protocol.

Serves the built page (build/web) on a free loopback port and checks that
  - an autoplayed level prints, to the browser console, byte for byte the line that the native
    player prints for the same seed;
  - a level cut short with ?frames= is resumed after a reload in the same browser profile;
  - a script reaches the home screen and the day's sign-in, whose buttons are then tapped by touch,
    and the screen shows a picture, not a blank canvas;
  - a level is played to the win by touch, tapping as many pairs as the native player links.

Exit status: 0 when every check passed, 1 when one failed, 2 on bad arguments or when something
the checks need (the page, the native player, chromium) is missing.
"""

import argparse
import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
SEED = 1
CUT_AFTER_FRAMES = 200  # mid-level: the first level takes about 350 frames
HOME_NODE = "Canvas/play"
SIGN_BUTTON = "Canvas/signPage/panel/btnGet"
AWARD_BUTTON = "Canvas/awardGetPanel/panel/btnGet"
BOARD_SCENE = "G1_Pondro_Game"
WIN_BUTTON = "Canvas/winPage/panel/continue"
TEST_FILES = "/_test/"  # served from the test's own folder, beside the page


class Failure(Exception):
    """A check that did not hold; its text says what was seen."""


class Unusable(Exception):
    """Something the checks need is missing; exit status 2."""


# ---------------------------------------------------------------- the page's server


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
    }

    def __init__(self, *args, page_dir, test_dir, **kwargs):
        self.test_dir = test_dir
        super().__init__(*args, directory=page_dir, **kwargs)

    def translate_path(self, path):
        if path.startswith(TEST_FILES):
            name = os.path.basename(path.split("?", 1)[0])
            return os.path.join(self.test_dir, name)
        return super().translate_path(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serving(page_dir, test_dir):
    handler = functools.partial(PageHandler, page_dir=page_dir, test_dir=test_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


# ---------------------------------------------------------------- the browser


class DevTools:
    """One page target of the browser: commands, and the events that came meanwhile."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=5, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def close(self):
        self.socket.close()

    def _receive(self, timeout):
        self.socket.settimeout(timeout)
        try:
            return json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None

    def call(self, method, timeout=30, **params):
        self.next_id += 1
        asked = self.next_id
        self.socket.send(json.dumps({"id": asked, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            message = self._receive(max(0.05, deadline - time.monotonic()))
            if message is None:
                continue
            if message.get("id") == asked:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)
        raise Failure("%s: no answer in %d s" % (method, timeout))

    def pump(self, seconds):
        """Takes in the events that come within `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            message = self._receive(left)
            if message and "method" in message:
                self.events.append(message)


def short(error):
    """An error of the page with the first frames of its stack."""
    return "\n    ".join(error.splitlines()[:4])


def console_text(event):
    """The text of a console call, its arguments joined by spaces as the console shows them."""
    parts = []
    for argument in event["params"].get("args", []):
        if "value" in argument:
            value = argument["value"]
            parts.append(value if isinstance(value, str) else json.dumps(value))
        else:
            parts.append(argument.get("description", ""))
    return " ".join(parts)


class Browser:
    """Headless Chromium with a profile of its own, kept across pages until the browser is closed."""

    def __init__(self, executable, profile_dir):
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--remote-debugging-port=0", "--user-data-dir=" + profile_dir,
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        self.profile_dir = profile_dir
        self.process = subprocess.Popen([executable] + flags + ["about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.port = self._devtools_port()
        self.page = DevTools(self._page_socket())
        self.lines = []  # console lines of the current page, in order
        self.errors = []  # exceptions thrown on the current page
        self.fatal_prefix = None  # a console line starting so ends the wait as a failure
        self.page.call("Runtime.enable")
        self.page.call("Page.enable")
        self.page.call("Page.addScriptToEvaluateOnNewDocument", source=INSTRUMENT)
        self.page.call("Emulation.setDeviceMetricsOverride", **PHONE)
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def _devtools_port(self):
        marker = os.path.join(self.profile_dir, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Unusable("chromium stopped at once (exit status %d)" % self.process.returncode)
            with contextlib.suppress(OSError, ValueError, IndexError):
                with open(marker) as lines:
                    return int(lines.read().split()[0])
            time.sleep(0.1)
        raise Unusable("chromium wrote no DevToolsActivePort in 30 s")

    def _page_socket(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=10) as answer:
                pages = [target for target in json.load(answer) if target.get("type") == "page"]
            if pages:
                return pages[0]["webSocketDebuggerUrl"]
            time.sleep(0.2)
        raise Unusable("chromium opened no page to drive in 30 s")

    def close(self):
        with contextlib.suppress(Exception):
            self.page.call("Browser.close", timeout=5)
        self.page.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def open(self, url):
        self.lines, self.errors = [], []
        self.page.events.clear()
        self.page.call("Page.navigate", url=url)

    def _take_events(self):
        for event in self.page.events:
            if event["method"] == "Runtime.consoleAPICalled":
                self.lines.append(console_text(event))
            elif event["method"] == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                self.errors.append(details.get("exception", {}).get("description") or details.get("text", ""))
        self.page.events.clear()

    def wait_for(self, what, condition, timeout):
        """Waits until condition() gives something true, and returns it."""
        deadline = time.monotonic() + timeout
        while True:
            self._take_events()
            if self.errors:  # a script error on the page stops the game for good: no need to wait on
                raise Failure("waiting for %s, the page failed: %s" % (what, short(self.errors[0])))
            fatal = [line for line in self.lines if self.fatal_prefix and line.startswith(self.fatal_prefix)]
            if fatal:
                raise Failure("waiting for %s, the page said: %s" % (what, fatal[0]))
            found = condition()
            if found:
                return found
            if time.monotonic() > deadline:
                raise Failure("no %s in %d s%s" % (what, timeout, self.describe_page()))
            self.page.pump(0.2)

    def describe_page(self):
        shown = self.lines[-8:]
        text = "; the console's last lines: " + " | ".join(shown) if shown else "; the console stayed empty"
        return text

    def evaluate(self, expression):
        result = self.page.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise Failure("the page could not evaluate %s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1}]
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, scale):
        """The page as a PNG picture, its CSS size times `scale`."""
        clip = {"x": 0, "y": 0, "width": PHONE["width"], "height": PHONE["height"], "scale": scale}
        return base64.b64decode(self.page.call("Page.captureScreenshot", format="png", clip=clip)["data"])


# ---------------------------------------------------------------- what the page shows


def level_lines(lines):
    """The autoplay's level lines among console lines: JSON objects with a level and a result."""
    found = []
    for line in lines:
        with contextlib.suppress(ValueError):
            value = json.loads(line)
            if isinstance(value, dict) and "level" in value and "result" in value:
                found.append(line)
    return found


def png_colours(data):
    """The distinct colours of a PNG picture (8-bit RGB or RGBA, not interlaced)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is no PNG picture")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise Failure("the screenshot's PNG form (depth %d, colour type %d) is not read here" % (depth, colour_type))
    size = 4 if colour_type == 6 else 3
    stride = width * size
    raw = zlib.decompress(b"".join(chunks))
    colours, previous = set(), bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                corner = previous[i - size] if i >= size else 0
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 0xFF
        for i in range(0, stride, size):
            colours.add(bytes(line[i:i + 3]))
        previous = line
    return colours


# ---------------------------------------------------------------- the checks


def native_level_line(native, seed):
    """The level line of the native player for `seed`, played from a fresh data folder."""
    with tempfile.TemporaryDirectory(prefix="pondro-native-") as data_dir:
        run = subprocess.run(
            [native, "--headless", "--seed", str(seed), "--autoplay", "1", "--data-dir", data_dir],
            capture_output=True, text=True, timeout=600,
            env={**os.environ, "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy"})
    lines = level_lines(run.stdout.splitlines())
    if run.returncode != 0 or len(lines) != 1:
        raise Unusable("the native player %s gave no level line (exit status %d): %s"
                       % (native, run.returncode, run.stderr.strip()[-300:]))
    return lines[0]


class Checks:
    def __init__(self, args, page_url, test_dir, work_dir):
        self.args = args
        self.page_url = page_url
        self.test_dir = test_dir
        self.work_dir = work_dir
        self.native_line = None

    @contextlib.contextmanager
    def browser(self, name):
        profile = os.path.join(self.work_dir, "profile-" + name)
        os.makedirs(profile)
        browser = Browser(self.args.chromium, profile)
        try:
            yield browser
        finally:
            browser.close()

    def address(self, **parameters):
        return self.page_url + "index.html?" + "&".join("%s=%s" % item for item in parameters.items())

    def native(self):
        """The native player's level line for the seed, played twice: it must replay itself."""
        if self.native_line is None:
            first, again = (native_level_line(self.args.native, SEED) for _ in range(2))
            if again != first:
                raise Failure("the native player does not replay its own line for seed %d:\n    %s\n    %s"
                              % (SEED, first, again))
            self.native_line = first
        return self.native_line

    def autoplay_matches_native(self):
        expected = self.native()
        with self.browser("autoplay") as browser:
            browser.open(self.address(autoplay=1, seed=SEED))
            lines = browser.wait_for("level line", lambda: level_lines(browser.lines), self.args.timeout)
        if lines[0] != expected:
            raise Failure("the page printed\n    %s\n  the native player\n    %s" % (lines[0], expected))

    def level_resumes_after_reload(self):
        with self.browser("resume") as browser:
            browser.open(self.address(autoplay=1, seed=SEED, frames=CUT_AFTER_FRAMES))
            browser.wait_for("stop after %d frames with the storage written" % CUT_AFTER_FRAMES,
                             lambda: browser.evaluate(STOPPED_AND_STORED), self.args.timeout)
            cut = level_lines(browser.lines)
            if cut:
                raise Failure("the level was over before the cut: %s" % cut[0])
            browser.open(self.address(autoplay=1, seed=SEED))
            lines = browser.wait_for("level line after the reload", lambda: level_lines(browser.lines),
                                     self.args.timeout)
        line = json.loads(lines[0])
        if line.get("resumed") is not True or line.get("level") != 1:
            raise Failure("after the reload the page printed %s, not level 1 resumed" % lines[0])

    def sign_in_by_touch(self):
        script = os.path.join(self.test_dir, "home-and-sign-in.txt")
        with open(script, "w") as steps:
            steps.write(SIGN_IN_SCRIPT)
        served = TEST_FILES.lstrip("/") + os.path.basename(script)
        with self.browser("script") as browser:
            browser.fatal_prefix = "pondro: %s" % served  # the page names a script that failed, or was not read
            browser.open(self.address(script=served))
            for node, then_gone in ((SIGN_BUTTON, False), (AWARD_BUTTON, True)):
                centre = browser.wait_for("active node " + node, lambda: node_centre(browser, node),
                                          self.args.timeout)
                browser.tap(centre["x"], centre["y"])
                if then_gone:
                    browser.wait_for("closing of the award panel after the touch",
                                     lambda: node_centre(browser, node) is None, self.args.timeout)
            if self.args.keep_shot:
                with open(self.args.keep_shot, "wb") as picture:
                    picture.write(browser.screenshot(1))
            colours = png_colours(browser.screenshot(0.25))  # enough pixels to tell a picture from a blank
        if len(colours) <= 8:
            raise Failure("the screenshot holds %d colours only: a blank page" % len(colours))


    def level_won_by_touch(self):
        """Taps pairs of tiles that link until the win page shows; as many as the native player links."""
        with self.browser("touch") as browser:
            browser.open(self.address(seed=SEED, scene=BOARD_SCENE))
            last_pair, pairs = None, 0
            while True:
                found = browser.wait_for(
                    "a pair of tiles that link, or the win page",
                    lambda: ("won" if node_centre(browser, WIN_BUTTON) else None) or new_pair(browser, last_pair),
                    self.args.timeout)
                if found == "won":
                    break
                for x, y in found:
                    browser.tap(x, y)
                last_pair, pairs = found, pairs + 1
        native = json.loads(self.native())
        if native["result"] != "won" or pairs != native["pairs"]:
            raise Failure("won by touch with %d pairs tapped; the native player %s with %d pairs"
                          % (pairs, native["result"], native["pairs"]))


# Counts the page's frames and its unfinished storage writes, from before the page's own scripts run.
INSTRUMENT = """
(() => {
  const seen = window.__pondroTest = {frames: 0, lastFrame: 0, writes: 0};
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (step) => request((time) => {
    seen.frames++;
    seen.lastFrame = performance.now();
    step(time);
  });
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...args) {
    const opened = transaction.apply(this, args);
    if (args[1] === 'readwrite') {
      seen.writes++;
      const ended = () => { seen.writes--; };
      for (const end of ['complete', 'abort', 'error']) opened.addEventListener(end, ended, {once: true});
    }
    return opened;
  };
})();
"""

# The page asked for no frame for two seconds after it had drawn, and no storage write is pending.
STOPPED_AND_STORED = """
(() => {
  const seen = window.__pondroTest;
  return !!seen && seen.frames > 0 && performance.now() - seen.lastFrame > 2000 && seen.writes === 0;
})()
"""

SIGN_IN_SCRIPT = """\
# The home screen, then the day's sign-in that it opens by itself; the test taps through it by touch.
wait-for %s 900
wait-for %s 900
wait 30
""" % (HOME_NODE, SIGN_BUTTON)


def node_centre(browser, path):
    """Where a finger aims at the active node `path`, in CSS pixels of the page; None when it is not there."""
    if not browser.evaluate("typeof Module === 'object' && typeof Module.pondroNodeCentre === 'function'"):
        return None
    return browser.evaluate("Module.pondroNodeCentre(%s)" % json.dumps(path))


def new_pair(browser, last_pair):
    """Two tiles that link now, by their centres, unless they are the pair tapped last."""
    if not browser.evaluate("typeof Module === 'object' && typeof Module.pondroLinkablePair === 'function'"):
        return None
    pair = browser.evaluate("Module.pondroLinkablePair()")
    return pair if pair and pair != last_pair else None


CHECKS = [
    ("autoplay at a phone's size prints the native player's level line", "autoplay_matches_native"),
    ("a level cut short with ?frames= resumes after a reload", "level_resumes_after_reload"),
    ("a script reaches the home screen and the sign-in, tapped through by touch", "sign_in_by_touch"),
    ("a level is played to the win by touch", "level_won_by_touch"),
]


def parse_arguments():
    parser = argparse.ArgumentParser(description="Plays the web build in headless Chromium at a phone's size.")
    parser.add_argument("--page-dir", default=os.path.join(REPO, "build", "web"),
                        help="the built page, with index.html (default: build/web)")
    parser.add_argument("--native", default=os.environ.get("PONDRO_NATIVE",
                                                           os.path.join(REPO, "build", "dev", "app", "pondro")),
                        help="the native player to compare with (default: $PONDRO_NATIVE or build/dev/app/pondro)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium", help="the browser to drive")
    parser.add_argument("--timeout", type=int, default=120, help="seconds to wait for each step (default 120)")
    parser.add_argument("--keep-shot", metavar="FILE", help="write the sign-in check's screenshot to FILE")
    parser.add_argument("--only", metavar="NAME", choices=[name for _, name in CHECKS], help="run one check")
    args = parser.parse_args()
    if args.timeout <= 0:
        parser.error("--timeout must be a positive number of seconds")
    return args


def main():
    args = parse_arguments()
    try:
        for needed, what in ((os.path.join(args.page_dir, "index.html"), "the page (build it with scripts/web)"),
                             (args.native, "the native player (build it with scripts/test, or set PONDRO_NATIVE)")):
            if not os.path.isfile(needed):
                raise Unusable("missing %s: %s" % (what, needed))
        if not shutil.which(args.chromium):
            raise Unusable("no browser %s (Debian package chromium)" % args.chromium)
    except Unusable as missing:
        print("browser_test: " + str(missing), file=sys.stderr)
        return 2
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="pondro-browser-") as work_dir:
        test_dir = os.path.join(work_dir, "served")
        os.makedirs(test_dir)
        with serving(args.page_dir, test_dir) as page_url:
            checks = Checks(args, page_url, test_dir, work_dir)
            for title, name in CHECKS:
                if args.only and name != args.only:
                    continue
                started = time.monotonic()
                try:
                    getattr(checks, name)()
                except Unusable as missing:
                    print("browser_test: " + str(missing), file=sys.stderr)
                    return 2
                except (Failure, OSError, websocket.WebSocketException, subprocess.TimeoutExpired) as problem:
                    failed += 1
                    print("FAIL %s: %s" % (title, problem))
                    continue
                passed += 1
                print("ok   %s (%.1f s)" % (title, time.monotonic() - started))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
