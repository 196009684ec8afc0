#!/usr/bin/env python3
"""The built page (build/web): serve it on this machine, or measure what a first visit transfers.

  web_page.py serve DIR PORT ADDRESS
  web_page.py measure DIR
"""

import functools
import gzip
import http.server
import sys
import urllib.parse
from pathlib import Path

# What the page is made of: web/ (copied beside the player) and the player's three files.
PLAYER_FILES = ("pondro.js", "pondro.wasm", "pondro.data")


def page_files(folder):
    shell = Path(__file__).resolve().parents[2] / "web"
    names = sorted(p.name for p in shell.iterdir() if p.is_file()) + list(PLAYER_FILES)
    return [folder / name for name in names]


def measure(folder):
    total_raw = total_gzip = 0
    print(f"{'file':<16}{'bytes':>12}{'gzip -9':>12}")
    for path in page_files(folder):
        if not path.is_file():
            sys.exit(f"web: {path} is missing (build the page first)")
        data = path.read_bytes()
        packed = len(gzip.compress(data, compresslevel=9, mtime=0))
        total_raw += len(data)
        total_gzip += packed
        print(f"{path.name:<16}{len(data):>12}{packed:>12}")
    print(f"{'total':<16}{total_raw:>12}{total_gzip:>12}  ({total_gzip / 1e6:.2f} MB gzip)")


class PageHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's files and the step files under scripts/ (for ?script=scripts/NAME), and
    nothing else of the build folder: its CMake files name paths of this machine, and
    --all-addresses shows the server to the whole network."""

    served = frozenset()
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
                      ".data": "application/octet-stream", ".html": "text/html; charset=utf-8"}

    def send_head(self):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/") or "index.html"
        parts = name.split("/")
        is_step_file = len(parts) > 1 and parts[0] == "scripts" and ".." not in parts
        if name not in self.served and not is_step_file:
            self.send_error(404, "not part of the page")
            return None
        return super().send_head()

    def end_headers(self):
        # A rebuilt page is seen on the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # one short line a request
        sys.stderr.write(f"{self.address_string()} {format % args}\n")


def serve(folder, port, address):
    PageHandler.served = frozenset(path.name for path in page_files(folder))
    handler = functools.partial(PageHandler, directory=str(folder))
    with http.server.ThreadingHTTPServer((address, port), handler) as server:
        shown = "localhost" if address == "127.0.0.1" else address
        print(f"web: serving {folder} on http://{shown}:{port}/ (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "measure":
        measure(Path(sys.argv[2]))
    elif len(sys.argv) == 5 and sys.argv[1] == "serve":
        serve(Path(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
