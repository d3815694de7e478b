#!/usr/bin/env python3
"""The browser edition in headless Chromium, driven through the DevTools protocol.

    python3 tests/web/browser_test.py --page build/web/web --native build/linux-asan/src/wavelle
        [--screenshot docs/web.png [--language ja-JP]] [--measure]

Serves the built page on a free local port, starts Chromium with a new empty profile, and checks
what a visitor would see and do: the page loads without a console error, the water moves over
the beach, a click makes a drop where it lands, a settings change survives a reload, hostile
picture files give the error picture while the page goes on, saver mode ends as a saver does,
and the WebAssembly engine's frame after 300 frames is the native snapshot's, byte for byte.
Standard library only. Exits 1 when any check fails.
"""
import argparse
import base64
import hashlib
import importlib.util
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))


# ---- A WebSocket client, just enough for the DevTools protocol (RFC 6455, text frames) ----
class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the connection during the handshake")
            response += chunk
        head, _, self.buffer = response.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError(head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        header = bytearray([0x81])
        n = len(data)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header.append(0x80 | 126)
            header += struct.pack(">H", n)
        else:
            header.append(0x80 | 127)
            header += struct.pack(">Q", n)
        mask = os.urandom(4)
        header += mask
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(bytes(header) + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("the browser closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise ConnectionError("the browser closed the connection")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()


class DevTools:
    """One page target: commands by id, events gathered on the side."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.receive())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def evaluate(self, expression, await_promise=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.05)
        return False

    def errors(self):
        """The console errors and uncaught exceptions seen so far."""
        out = []
        for e in self.events:
            m, p = e["method"], e.get("params", {})
            if m == "Runtime.exceptionThrown":
                out.append("exception: " + json.dumps(p.get("exceptionDetails", {}))[:400])
            elif m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
                out.append("console.error: " + json.dumps(p.get("args", []))[:400])
            elif m == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
                out.append("log: " + p["entry"].get("text", "")[:400])
        return out


# ---- The pieces the checks compare against -------------------------------------------------
def bmp_rows(data):
    """The pixels of an uncompressed 24-bit BMP as RGB rows, top-down."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bpp, = struct.unpack_from("<H", data, 28)
    assert bpp == 24, bpp
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = y if height < 0 else abs(height) - 1 - y
        bgr = data[offset + src * stride: offset + src * stride + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return width, abs(height), rows


def mean_rgb(rows):
    total = [0, 0, 0]
    n = 0
    for row in rows:
        for i in range(0, len(row), 3):
            total[0] += row[i]
            total[1] += row[i + 1]
            total[2] += row[i + 2]
            n += 1
    return [t / n for t in total]


def truncated_gif():
    """A GIF whose image data stops in the middle of its first block."""
    head = b"GIF89a" + struct.pack("<HHBBB", 64, 48, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, 64, 48, 0) + b"\x02" + b"\x16" + b"\x8c\x2d"
    return head + image


def huge_bmp():
    """A BMP whose header declares 60000 x 60000 pixels, followed by a few bytes."""
    info = struct.pack("<IiiHHIIiiII", 40, 60000, 60000, 1, 24, 0, 0, 2835, 2835, 0, 0)
    pixels = b"\x40" * 64
    header = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


# ---- The browser and the server ------------------------------------------------------------
def load_server_module():
    found = importlib.util.spec_from_file_location("web_serve",
                                                   os.path.join(REPO, "scripts", "web_serve.py"))
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod


def serve(folder):
    import functools
    import http.server
    mod = load_server_module()
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(mod.Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_chromium(profile, size, extra=()):
    args = ["chromium", "--headless", "--disable-gpu", f"--user-data-dir={profile}",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--remote-debugging-port=0",
            f"--window-size={size[0]},{size[1]}", *extra, "about:blank"]
    # Chromium's sandbox cannot start as root; an ordinary user keeps it.
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                port = int(lines[0])
                targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
                pages = [t for t in targets if t.get("type") == "page"]
                if pages:
                    return proc, pages[0]["webSocketDebuggerUrl"]
        if proc.poll() is not None:
            raise RuntimeError("chromium ended at start")
        time.sleep(0.1)
    proc.kill()
    raise RuntimeError("chromium gave no DevTools port")


def stop_chromium(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Session:
    def __init__(self, base_url, size=(960, 600), extra=()):
        self.base = base_url
        self.profile = tempfile.mkdtemp(prefix="wavelle-chromium-")
        self.proc, ws = start_chromium(self.profile, size, extra)
        self.dt = DevTools(ws)
        for domain in ("Runtime", "Log", "Page", "DOM", "Performance"):
            self.dt.call(domain + ".enable")

    def open(self, query=""):
        self.dt.call("Page.navigate", url=self.base + query)
        if not self.dt.wait_for("!!(window.wavelle && window.wavelle.running())", 15):
            raise RuntimeError("the page did not start its water: " + "; ".join(self.dt.errors()))

    def close(self):
        stop_chromium(self.proc)
        shutil.rmtree(self.profile, ignore_errors=True)

    def canvas_rgb(self):
        """The canvas as the page shows it: (width, height, RGB rows)."""
        b64 = self.dt.evaluate(
            "(() => { const c = document.getElementById('water');"
            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            " let s = ''; for (let i = 0; i < d.length; i += 0x8000)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
            " return [c.width, c.height, btoa(s)]; })()")
        w, h, data = b64
        raw = base64.b64decode(data)
        rows = []
        for y in range(h):
            row = bytearray()
            for x in range(w):
                i = (y * w + x) * 4
                row += raw[i:i + 3]
            rows.append(bytes(row))
        return w, h, rows

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.dt.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                         clickCount=1, buttons=1 if kind == "mousePressed" else 0)

    def move(self, x, y):
        self.dt.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def key(self, key="a", code="KeyA", vk=65):
        for kind in ("keyDown", "keyUp"):
            self.dt.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                         windowsVirtualKeyCode=vk, text=key if kind == "keyDown" else "")

    def canvas_point(self, wx, wy):
        """The CSS pixel of water point (wx, wy)."""
        r = self.dt.evaluate("(() => { const r = document.getElementById('water')"
                             ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height];"
                             " })()")
        return r[0] + (wx + 0.5) * r[2] / 320, r[1] + (wy + 0.5) * r[3] / 240

    def change(self, selector, value=None, check=None):
        js = f"(() => {{ const el = document.querySelector({json.dumps(selector)});"
        if value is not None:
            js += f" el.value = {json.dumps(value)};"
        if check is not None:
            js += f" el.checked = {json.dumps(check)};"
        js += " el.dispatchEvent(new Event('change', {bubbles: true})); return true; })()"
        return self.dt.evaluate(js)


# ---- The checks ----------------------------------------------------------------------------
class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, name, ok, detail=""):
        print(("ok      " if ok else "FAILED  ") + name + (f": {detail}" if detail and not ok else ""),
              flush=True)
        if not ok:
            self.failures.append(name)


def check_page(s, c, native, workdir):
    s.open()
    # The first frame and the engine's own record of the water.
    c.expect("the page starts its water", s.dt.evaluate("wavelle.engineState()") == 1)

    # The engine in the browser against the native one: the same seed and the standard settings
    # (the new profile has none stored, nor has the native program's empty config folder).
    wasm_bmp = s.dt.evaluate("(() => { const d = wavelle.snapshot(300, 4242); if (!d) return null;"
                             " let s = ''; for (let i = 0; i < d.length; i += 0x8000)"
                             " s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
                             " return btoa(s); })()")
    env = dict(os.environ, HOME=workdir, XDG_CONFIG_HOME=os.path.join(workdir, "config"))
    native_bmp = os.path.join(workdir, "native.bmp")
    r = subprocess.run([native, "--snapshot", native_bmp, "--frames", "300", "--seed", "4242"],
                       env=env, capture_output=True, timeout=120)
    if r.returncode != 0 or wasm_bmp is None:
        c.expect("frame 300 equals the native snapshot's", False,
                 f"native exit {r.returncode} {r.stderr[-300:]!r}, wasm {wasm_bmp is not None}")
    else:
        a = hashlib.sha256(base64.b64decode(wasm_bmp)).hexdigest()
        b = hashlib.sha256(open(native_bmp, "rb").read()).hexdigest()
        c.expect("frame 300 equals the native snapshot's", a == b, f"wasm {a} native {b}")

    # Moving water over the beach after three seconds.
    time.sleep(3.0)
    w, h, first = s.canvas_rgb()
    time.sleep(0.3)
    _, _, second = s.canvas_rgb()
    c.expect("the canvas is the frame's size", (w, h) == (320, 240), f"{w}x{h}")
    changed = sum(1 for a, b in zip(first, second) if a != b)
    c.expect("the water moves (two captures differ)", changed > 0, f"{changed} rows differ")
    with open(os.path.join(REPO, "res", "beach.bmp"), "rb") as f:
        beach = bmp_rows(f.read())[2]
    want, got = mean_rgb(beach), mean_rgb(second)
    close = all(abs(a - b) <= 12 for a, b in zip(want, got))
    c.expect("the mean colour is the beach's", close,
             f"canvas {[round(v) for v in got]} beach {[round(v) for v in want]}")
    return mean_rgb(second)


def check_settings(s, c):
    # Gloss changed in the panel: stored in the settings text at once, and still so after reload.
    s.dt.evaluate("document.getElementById('open-panel').click()")
    s.change('select[name="wLight"]', "1")
    stored = s.dt.evaluate("localStorage.getItem('Orvanta/Wavelle.ini') || ''")
    c.expect("a gloss change is stored at once", "wLight=1" in stored and "[Engine20]" in stored,
             repr(stored[:200]))
    s.open()
    c.expect("the gloss change survives a reload",
             s.dt.evaluate("wavelle.setting('wLight')") == 1 and
             s.dt.evaluate("document.querySelector('select[name=\"wLight\"]').value") == "1")
    s.change('select[name="wLight"]', "0")

    # A damaged settings text: values out of range and bytes that are no text at all read as
    # the standard choices, and the water runs.
    s.dt.evaluate("localStorage.setItem('Orvanta/Wavelle.ini', '[Engine20]\\nwLight=99\\n"
                  "bkType=-5\\nwSmooth=\\u0000\\u00ff\\nwDecay=2147483648\\n\\u00ff\\u00fe[')")
    s.open()
    shown = s.dt.evaluate("[wavelle.engineState(), wavelle.setting('wLight'),"
                          " document.querySelector('select[name=\"wLight\"]').value,"
                          " wavelle.setting('bkType')]")
    c.expect("a damaged settings text reads as the standard settings", shown == [1, 0, "0", 0],
             shown)


def check_picture(s, c, workdir):
    # The user's own picture through the file chooser: drawn by the module's readers, and still
    # there after a reload.
    doc = s.dt.call("DOM.getDocument")
    node = s.dt.call("DOM.querySelector", nodeId=doc["root"]["nodeId"],
                     selector="#picture-file")["nodeId"]
    s.dt.call("DOM.setFileInputFiles", files=[os.path.join(REPO, "res", "marine.bmp")],
              nodeId=node)
    chosen = s.dt.wait_for("wavelle.setting('bkType') === 2 && wavelle.engineState() === 1", 5)
    s.open()
    kept = s.dt.evaluate("[wavelle.setting('bkType'), wavelle.engineState(),"
                         " document.getElementById('picture-name').textContent]")
    c.expect("a chosen picture is shown, and again after a reload",
             chosen and kept == [2, 1, "marine.bmp"], f"chosen {chosen}, after reload {kept}")


def check_touch(s, c):
    # No drops of their own: the water calms, and a click is the only thing that moves it.
    for name in ("eRandom", "eCenter", "eCorner"):
        s.change(f'input[name="{name}"]', check=False)
    s.change('select[name="wDecay"]', "4")  # the fastest calm
    time.sleep(1.5)
    wx, wy = 100, 80
    around = ("(() => { let t = 0; for (let y = %d; y <= %d; y++) for (let x = %d; x <= %d; x++)"
              " t += Math.abs(wavelle.height(x, y)); return t; })()" % (wy - 4, wy + 4, wx - 4,
                                                                       wx + 4))
    far = around.replace(f"{wy - 4}", f"{200 - 4}").replace(f"{wy + 4}", f"{200 + 4}")
    before = s.dt.evaluate(around)
    x, y = s.canvas_point(wx, wy)
    s.click(x, y)
    time.sleep(0.1)
    after = s.dt.evaluate(around)
    elsewhere = s.dt.evaluate(far)
    c.expect("a click makes a drop where it lands", after - before >= 1000 and elsewhere < 1000,
             f"heights around it {before} -> {after}, far away {elsewhere}")
    # A finger on a touch screen, and a drag: drops along the way.
    time.sleep(1.5)
    tx, ty = s.canvas_point(wx, 200)
    before = s.dt.evaluate(far)
    s.dt.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": tx, "y": ty}])
    s.dt.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    time.sleep(0.1)
    after = s.dt.evaluate(far)
    c.expect("a touch makes a drop where it lands", after - before >= 1000,
             f"heights around it {before} -> {after}")
    time.sleep(1.5)
    # The band the drag crosses, in three stretches: each must have drops of its own.
    line = ("[[20, 110], [110, 200], [200, 300]].map(([a, b]) => { let t = 0;"
            " for (let y = 34; y <= 46; y++) for (let x = a; x < b; x++)"
            " t += Math.abs(wavelle.height(x, y)); return t; })")
    before = s.dt.evaluate(line)
    x0, y0 = s.canvas_point(20, 40)
    x1, _ = s.canvas_point(300, 40)
    s.dt.call("Input.dispatchMouseEvent", type="mousePressed", x=x0, y=y0, button="left",
              buttons=1, clickCount=1)
    for i in range(1, 29):
        s.dt.call("Input.dispatchMouseEvent", type="mouseMoved", x=x0 + (x1 - x0) * i / 28, y=y0,
                  button="left", buttons=1)
    s.dt.call("Input.dispatchMouseEvent", type="mouseReleased", x=x1, y=y0, button="left",
              buttons=0, clickCount=1)
    time.sleep(0.1)
    after = s.dt.evaluate(line)
    c.expect("a drag makes drops along its way",
             all(a - b >= 1000 for a, b in zip(after, before)),
             f"heights along it {before} -> {after}")
    s.change('select[name="wDecay"]', "0")
    s.change('input[name="eRandom"]', check=True)


def check_hostile(s, c, workdir, beach_mean):
    for name, data in (("cut.gif", truncated_gif()), ("huge.bmp", huge_bmp())):
        path = os.path.join(workdir, name)
        with open(path, "wb") as f:
            f.write(data)
        doc = s.dt.call("DOM.getDocument")
        node = s.dt.call("DOM.querySelector", nodeId=doc["root"]["nodeId"],
                         selector="#picture-file")["nodeId"]
        s.dt.call("DOM.setFileInputFiles", files=[path], nodeId=node)
        shown = s.dt.wait_for("wavelle.engineState() === 2", 5)
        frames = s.dt.evaluate("wavelle.frameCount()")
        time.sleep(0.5)
        going = s.dt.evaluate("wavelle.frameCount()") > frames
        _, _, rows = s.canvas_rgb()
        differs = any(abs(a - b) > 12 for a, b in zip(mean_rgb(rows), beach_mean))
        message = s.dt.evaluate("document.getElementById('status').textContent")
        c.expect(f"{name}: the error picture, and the page goes on",
                 shown and going and differs and bool(message),
                 f"state 2: {shown}, frames go on: {going}, not the beach: {differs}, "
                 f"message: {message!r}")
    s.dt.evaluate("document.querySelector('input[name=\"bkType\"][value=\"0\"]').click()")
    c.expect("the beach comes back", s.dt.wait_for("wavelle.engineState() === 1", 5))


def check_saver(s, c):
    s.open("?saver")
    settle = s.dt.evaluate("wavelle.settleMs()")
    c.expect("saver mode shows no panel",
             s.dt.evaluate("document.getElementById('panel').hidden && "
                           "document.getElementById('open-panel').hidden"))
    for i in range(5):
        s.move(200 + 20 * i, 150 + 10 * i)
        time.sleep(0.05)
    c.expect("saver mode: a mouse move before the settling time does not end it",
             s.dt.evaluate("wavelle.running()"))
    time.sleep(settle / 1000 + 0.5)
    c.expect("saver mode still runs after the settling time", s.dt.evaluate("wavelle.running()"))
    s.key()
    ended = s.dt.wait_for("!wavelle.running()", 2)
    start = s.dt.evaluate("!document.getElementById('start').hidden")
    frames = s.dt.evaluate("wavelle.frameCount()")
    time.sleep(0.3)
    still = s.dt.evaluate("wavelle.frameCount()") == frames
    c.expect("saver mode: a key after the settling time ends it (start screen, no frames)",
             ended and start and still, f"ended {ended}, start screen {start}, frames stop {still}")

    # The other ways out: the mouse moved once the run has settled, and a click at any time.
    s.open("?saver")
    s.move(300, 200)
    time.sleep(settle / 1000 + 0.5)
    s.move(300, 200)
    kept = s.dt.evaluate("wavelle.running()")
    s.move(301, 200)
    c.expect("saver mode: the mouse moved after the settling time ends it",
             kept and s.dt.wait_for("!wavelle.running()", 2), f"still at rest it ran: {kept}")
    s.open("?saver")
    s.click(100, 100)
    c.expect("saver mode: a click ends it at once", s.dt.wait_for("!wavelle.running()", 2))


def check_full_screen(s, c):
    s.open()
    s.key("f", "KeyF", 70)
    on = s.dt.wait_for("!!document.fullscreenElement", 3)
    s.key("f", "KeyF", 70)
    off = s.dt.wait_for("!document.fullscreenElement", 3)
    c.expect("f toggles full screen", on and off, f"on {on}, off {off}")


# Every text the panel shows, in the order of the page: the labels and captions, the opening
# button, and each list's items.
PANEL_TEXTS = ("[...document.querySelectorAll('[data-text]')].map(e => e.textContent)"
               ".concat([document.getElementById('open-panel').textContent],"
               " [...document.querySelectorAll('#panel option')].map(o => o.textContent))")


def check_language(s, c):
    ua = s.dt.call("Browser.getVersion")["userAgent"]
    shown = {}
    for accept, lang in (("ja-JP", "ja"), ("en-GB", "en"), ("de-DE", "en")):
        s.dt.call("Emulation.setUserAgentOverride", userAgent=ua, acceptLanguage=accept)
        s.open()
        s.dt.wait_for("document.querySelectorAll('#panel option').length > 0", 10)
        texts = s.dt.evaluate(PANEL_TEXTS)
        page_lang = s.dt.evaluate("document.documentElement.lang")
        # The dialog's labels without their mnemonics and colons, no caption's padding.
        bare = [t for t in texts if not t.strip() or "&" in t or t != t.strip()
                or t.endswith((":", "："))]
        c.expect(f"{accept}: the page in {lang}, every text shown plainly",
                 page_lang == lang and not bare, f"lang {page_lang}, {bare}")
        shown[accept] = texts
    gloss = "document.querySelector('[data-text=GlossLabel]').textContent"
    first = "document.querySelector('select[name=wLight]').options[0].textContent"
    center = "document.querySelector('[data-text=CenterBox]').textContent"
    s.dt.call("Emulation.setUserAgentOverride", userAgent=ua, acceptLanguage="ja-JP")
    s.open()
    ja = s.dt.evaluate(f"[{gloss}, {first}, {center}]")
    c.expect("a Japanese browser gets the panel in Japanese", ja == ["つや", "(標準)", "センター"],
             ja)
    s.dt.call("Emulation.setUserAgentOverride", userAgent=ua, acceptLanguage="en-GB")
    s.open()
    en = s.dt.evaluate(f"[{gloss}, {first}, {center}]")
    c.expect("any other browser gets it in English", en == ["Gloss", "(Standard)", "In the centre"],
             en)
    c.expect("the English and the German browser read the same texts",
             shown["en-GB"] == shown["de-DE"] and shown["en-GB"] != shown["ja-JP"])


def check_wallpaper(s, c):
    s.open("?wallpaper")
    time.sleep(0.3)
    s.key()
    x, y = s.canvas_point(160, 120)
    s.click(x, y)
    s.move(x + 40, y + 40)
    frames = s.dt.evaluate("wavelle.frameCount()")
    time.sleep(0.3)
    c.expect("wallpaper mode goes on through keys, clicks and moves",
             s.dt.evaluate("wavelle.running()") and s.dt.evaluate("wavelle.frameCount()") > frames)
    # Another tab in front hides the page: no frames until it is shown again.
    other = s.dt.call("Target.createTarget", url="about:blank")["targetId"]
    hidden = s.dt.wait_for("document.hidden", 5)
    time.sleep(0.2)
    frames = s.dt.evaluate("wavelle.frameCount()")
    time.sleep(0.5)
    paused = s.dt.evaluate("wavelle.frameCount()") == frames
    s.dt.call("Target.closeTarget", targetId=other)
    shown = s.dt.wait_for("!document.hidden", 5)
    time.sleep(0.3)
    again = s.dt.evaluate("wavelle.frameCount()") > frames
    c.expect("wallpaper mode makes no frames while hidden, and goes on when shown",
             hidden and paused and shown and again,
             f"hidden {hidden}, paused {paused}, shown {shown}, frames again {again}")


def screenshot(s, out, language):
    ua = s.dt.call("Browser.getVersion")["userAgent"]
    s.dt.call("Emulation.setUserAgentOverride", userAgent=ua, acceptLanguage=language)
    s.open()
    s.dt.evaluate("document.getElementById('open-panel').click()")
    time.sleep(2.0)
    x, y = s.canvas_point(150, 150)
    s.click(x, y)
    time.sleep(0.4)
    png = s.dt.call("Page.captureScreenshot", format="png")["data"]
    with open(out, "wb") as f:
        f.write(base64.b64decode(png))
    print(f"wrote {out}")


def measure(base, page_dir):
    import gzip
    names = ["wavelle.wasm", "wavelle.js", "page.js", "style.css", "index.html"]
    sizes = {n: len(gzip.compress(open(os.path.join(page_dir, n), "rb").read(), 9)) for n in names}
    print("page weight, gzip -9: " + ", ".join(f"{n} {v / 1024:.1f} KB" for n, v in sizes.items())
          + f"; total {sum(sizes.values()) / 1024:.1f} KB")
    for present in ("2d", "webgl"):
        extra = ("--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader") \
            if present == "webgl" else ()
        s = Session(base, size=(1920, 1080), extra=extra)
        try:
            # The first frame of five loads (the first one also starts the browser's caches).
            firsts = []
            for _ in range(5):
                s.open("" if present == "2d" else "?present=webgl")
                firsts.append(s.dt.evaluate(
                    "[wavelle.stats.firstFrameMs,"
                    " performance.getEntriesByType('navigation')[0].loadEventEnd]"))
            firsts.sort()
            first = firsts[2]
            used = s.dt.evaluate("wavelle.presentation")
            time.sleep(1.0)
            m0 = {m["name"]: m["value"] for m in s.dt.call("Performance.getMetrics")["metrics"]}
            st0 = s.dt.evaluate("JSON.stringify(wavelle.stats)")
            time.sleep(5.0)
            m1 = {m["name"]: m["value"] for m in s.dt.call("Performance.getMetrics")["metrics"]}
            st1 = s.dt.evaluate("JSON.stringify(wavelle.stats)")
            a, b = json.loads(st0), json.loads(st1)
            frames = b["frames"] - a["frames"]
            task = (m1["TaskDuration"] - m0["TaskDuration"]) * 1000
            print(f"{used} at 1920x1080: first frame (median of 5 loads) {first[0]:.0f} ms after "
                  f"navigation start, {first[0] - first[1]:.0f} ms after the load event; all: "
                  + ", ".join(f"{a:.0f}/{b:.0f}" for a, b in firsts) + f"; {frames} frames in 5 s; main thread "
                  f"{task / max(frames, 1):.2f} ms per frame; engine "
                  f"{(b['tickMs'] - a['tickMs']) / max(frames, 1):.2f} ms, presentation "
                  f"{(b['presentMs'] - a['presentMs']) / max(frames, 1):.3f} ms per frame")
        finally:
            s.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, help="the built page's folder")
    ap.add_argument("--native", help="the native program, for the snapshot comparison")
    ap.add_argument("--screenshot", help="write a picture of the page with its panel open")
    ap.add_argument("--language", default="en-GB",
                    help="the browser's language for --screenshot (ja-JP: the Japanese page)")
    ap.add_argument("--measure", action="store_true", help="page weight and frame timing")
    args = ap.parse_args()

    server = serve(os.path.abspath(args.page))
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    if args.measure:
        measure(base, args.page)
        return 0
    if args.screenshot:
        s = Session(base, size=(1000, 760))
        try:
            screenshot(s, args.screenshot, args.language)
        finally:
            s.close()
        return 0

    c = Checks()
    workdir = tempfile.mkdtemp(prefix="wavelle-web-")
    s = Session(base)
    try:
        beach_mean = check_page(s, c, os.path.abspath(args.native), workdir)
        check_settings(s, c)
        check_touch(s, c)
        check_picture(s, c, workdir)
        check_hostile(s, c, workdir, beach_mean)
        check_full_screen(s, c)
        check_language(s, c)
        check_wallpaper(s, c)
        check_saver(s, c)
        errors = s.dt.errors()
        c.expect("no console error on any page", not errors, "; ".join(errors))
    except Exception as e:  # a check that could not run is a failure, with its reason
        c.expect("the browser checks ran to the end", False, repr(e))
    finally:
        s.close()
        shutil.rmtree(workdir, ignore_errors=True)
        server.shutdown()
    print(f"{len(c.failures)} browser checks failed" if c.failures else "all browser checks passed")
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
