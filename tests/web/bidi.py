"""Firefox driven through its own remote agent, which speaks WebDriver BiDi
over a WebSocket (Debian has no geckodriver). A client of the standard
library only, and the part of selenium's WebDriver the page tests use on top
of it, so that selenium's action builders, WebDriverWait and the tests'
helpers drive it as they drive Chromium and WebKit.
"""
import base64
import json
import os
import re
import socket
import struct
import subprocess
import threading
import time

from selenium.webdriver.remote.command import Command


class WebSocket:
    """A WebSocket client (RFC 6455): text messages out, masked as a client
    must; text messages in, a thread reading them in turn."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (path, host, port, key)).encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the remote agent closed the connection")
            answer += chunk
        head, self.pending = answer.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise ConnectionError("the remote agent refused the WebSocket: " + head.decode(errors="replace"))
        self.sock.settimeout(None)
        self.lock = threading.Lock()

    def _read(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the remote agent closed the connection")
            self.pending += chunk
        data, self.pending = self.pending[:n], self.pending[n:]
        return data

    def _frame(self, opcode, payload):
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            length = struct.pack("!B", 0x80 | n)
        elif n < 1 << 16:
            length = struct.pack("!BH", 0x80 | 126, n)
        else:
            length = struct.pack("!BQ", 0x80 | 127, n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        with self.lock:
            self.sock.sendall(struct.pack("!B", 0x80 | opcode) + length + mask + masked)

    def send(self, text):
        self._frame(0x1, text.encode())

    def receive(self):
        """The next whole text message; None once the connection is closed."""
        message = b""
        while True:
            first, second = self._read(2)
            opcode, n = first & 0x0F, second & 0x7F
            if n == 126:
                (n,) = struct.unpack("!H", self._read(2))
            elif n == 127:
                (n,) = struct.unpack("!Q", self._read(8))
            payload = self._read(n)
            if opcode == 0x8:
                return None
            if opcode == 0x9:
                self._frame(0xA, payload)
                continue
            if opcode in (0x0, 0x1):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self._frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class Element:
    """A node of the page, as the remote agent shares it."""

    def __init__(self, driver, reference):
        self.driver = driver
        self.reference = reference

    def click(self):
        origin = {"type": "element", "element": self.reference}
        self.driver.perform([{"type": "pointer", "id": "click", "parameters": {"pointerType": "mouse"},
                              "actions": [{"type": "pointerMove", "x": 0, "y": 0, "origin": origin},
                                          {"type": "pointerDown", "button": 0},
                                          {"type": "pointerUp", "button": 0}]}])

    def send_keys(self, text):
        """A file input is given the file named; another element gets focus."""
        if self.driver.call("function () { return this.type === 'file'; }", this=self.reference):
            self.driver.command("input.setFiles", {"context": self.driver.context, "element": self.reference,
                                                   "files": [text]})
        else:
            self.driver.call("function () { this.focus(); }", this=self.reference)
            if text:
                self.driver.perform([{"type": "key", "id": "keys", "actions": [
                    a for c in text for a in ({"type": "keyDown", "value": c}, {"type": "keyUp", "value": c})]}])

    def is_displayed(self):
        return self.driver.call("function () { return this.checkVisibility(); }", this=self.reference)


class Firefox:
    """Firefox headless with a new profile, one browsing context, driven
    through WebDriver BiDi with the calls of selenium's WebDriver that the
    tests make."""

    def __init__(self, binary, profile, width=800, height=600):
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            self._connect(width, height)
        except BaseException:
            self.process.kill()
            self.process.wait()
            raise

    def _connect(self, width, height):
        lines = []
        for line in self.process.stderr:
            lines.append(line)
            found = re.search(r"WebDriver BiDi listening on ws://([\d.]+):(\d+)", line)
            if found:
                break
        else:
            raise RuntimeError("Firefox started no remote agent:\n" + "".join(lines[-20:]))
        # Firefox writes on; what it writes is read and dropped, so it never waits on a full pipe.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        self.socket = WebSocket(found.group(1), int(found.group(2)), "/session")
        self.next_id = 0
        self.answers = {}
        self.arrived = threading.Condition()
        threading.Thread(target=self._listen, daemon=True).start()
        self.command("session.new", {"capabilities": {"alwaysMatch": {"unhandledPromptBehavior": "ignore"}}})
        # The window Firefox opened with never gets the focus, so keys would
        # not press its buttons: a tab of the session's own takes its place.
        first = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        self.context = self.command("browsingContext.create", {"type": "tab"})["context"]
        self.command("browsingContext.close", {"context": first})
        self.command("browsingContext.activate", {"context": self.context})
        self.command("browsingContext.setViewport",
                     {"context": self.context, "viewport": {"width": width, "height": height}})
        self.timeout = 30

    def _listen(self):
        while True:
            try:
                text = self.socket.receive()
            except OSError:
                text = None
            with self.arrived:
                if text is None:
                    self.answers[None] = True
                    self.arrived.notify_all()
                    return
                message = json.loads(text)
                if "id" in message:
                    self.answers[message["id"]] = message
                    self.arrived.notify_all()

    def command(self, method, params, timeout=60):
        with self.arrived:
            self.next_id += 1
            mine = self.next_id
        self.socket.send(json.dumps({"id": mine, "method": method, "params": params}))
        end = time.monotonic() + timeout
        with self.arrived:
            while mine not in self.answers:
                if None in self.answers or not self.arrived.wait(max(0, end - time.monotonic())):
                    raise RuntimeError("no answer from Firefox to " + method)
            answer = self.answers.pop(mine)
        if answer.get("type") == "error":
            raise RuntimeError("%s: %s: %s" % (method, answer["error"], answer.get("message")))
        return answer["result"]

    # ---- values across the connection

    @staticmethod
    def _local(value):
        if value is None:
            return {"type": "null"}
        if isinstance(value, bool):
            return {"type": "boolean", "value": value}
        if isinstance(value, (int, float)):
            return {"type": "number", "value": value}
        if isinstance(value, str):
            return {"type": "string", "value": value}
        if isinstance(value, (list, tuple)):
            return {"type": "array", "value": [Firefox._local(v) for v in value]}
        if isinstance(value, dict):
            return {"type": "object", "value": [[k, Firefox._local(v)] for k, v in value.items()]}
        raise TypeError("cannot send %r to the page" % (value,))

    def _remote(self, value):
        kind = value["type"]
        if kind in ("undefined", "null"):
            return None
        if kind == "number" and isinstance(value["value"], str):
            return float(value["value"].replace("Infinity", "inf"))
        if kind in ("string", "number", "boolean"):
            return value["value"]
        if kind in ("array", "set"):
            return [self._remote(v) for v in value.get("value", [])]
        if kind == "object":
            return {k if isinstance(k, str) else self._remote(k): self._remote(v) for k, v in value.get("value", [])}
        if kind == "node":
            return Element(self, {"sharedId": value["sharedId"]})
        return value.get("value")

    def call(self, function, *args, this=None, wait=False):
        params = {"functionDeclaration": function, "arguments": [self._local(a) for a in args],
                  "target": {"context": self.context}, "awaitPromise": wait, "resultOwnership": "none",
                  "serializationOptions": {"maxObjectDepth": 20, "maxDomDepth": 0}}
        if this is not None:
            params["this"] = this
        result = self.command("script.callFunction", params, timeout=self.timeout + 10)
        if result["type"] == "exception":
            details = result["exceptionDetails"]
            raise RuntimeError("the page's script failed: %s" % details.get("text"))
        return self._remote(result["result"])

    # ---- selenium's WebDriver, as far as the tests use it

    def execute_script(self, script, *args):
        return self.call("function () {\n" + script + "\n}", *args)

    def execute_async_script(self, script, *args):
        return self.call("function (...args) { return new Promise((done, failed) => {"
                         " try { (function () {\n" + script + "\n}).apply(this, [...args, done]); }"
                         " catch (e) { failed(e); } }); }", *args, wait=True)

    def execute(self, command, params=None):
        if command == Command.W3C_ACTIONS:
            self.perform(params["actions"])
        elif command == Command.W3C_CLEAR_ACTIONS:
            self.command("input.releaseActions", {"context": self.context})
        else:
            raise NotImplementedError(command)
        return {"value": None}

    def perform(self, actions):
        self.command("input.performActions", {"context": self.context, "actions": actions})

    def find_element(self, by, value):
        selector = "#" + value if by == "id" else value
        found = self.execute_script("return document.querySelector(arguments[0])", selector)
        if found is None:
            raise LookupError("no element " + selector)
        return found

    def get(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def refresh(self):
        self.command("browsingContext.reload", {"context": self.context, "wait": "complete"})

    @property
    def title(self):
        return self.execute_script("return document.title")

    def set_page_load_timeout(self, seconds):
        pass

    def set_script_timeout(self, seconds):
        self.timeout = seconds

    def quit(self):
        try:
            self.command("session.end", {}, timeout=10)
        except RuntimeError:
            pass
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
