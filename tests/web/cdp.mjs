// A small driver of Debian's Chromium over the DevTools protocol, for the
// browser build's tests and measurements: a static server for the page, a
// headless browser on a private profile, commands and their answers, and
// screenshots decoded to pixels.
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, extname, normalize } from "node:path";
import { inflateSync } from "node:zlib";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
// Debian's node-ws; its folder is on NODE_PATH only for require
const WebSocket = require(existsSync("/usr/share/nodejs/ws") ? "/usr/share/nodejs/ws" : "ws");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
                ".png": "image/png", ".svg": "image/svg+xml" };

/// Serves `folder` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serveFolder(folder) {
  return new Promise((resolve) => {
    const server = createServer((req, res) => {
      const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
      const file = join(folder, path.endsWith("/") ? path + "index.html" : path);
      if (!file.startsWith(folder) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-store" });
      res.end(readFileSync(file));
    });
    server.listen(0, "127.0.0.1", () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      // at once, keep-alive connections too: a test takes the site away to play offline
      close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }),
    }));
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// A headless Chromium with one page. Ends itself after `lifetimeMs` whatever happens. Sound
/// waits for a touch, as on a phone (no autoplay switch).
export async function launchBrowser({ width = 390, height = 844, lifetimeMs = 240000 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "ludo-chromium-"));
  const args = ["--headless=new", "--remote-debugging-port=0", `--user-data-dir=${profile}`,
                "--no-first-run", "--no-default-browser-check",
                "--disable-gpu-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                `--window-size=${width},${height}`, "about:blank"];
  // Chromium refuses to run as root inside its sandbox
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  // its own process group, so that ending it ends its helper processes too
  const proc = spawn("chromium", args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  const endAll = (signal) => { try { process.kill(-proc.pid, signal); } catch { /* already gone */ } };
  const killer = setTimeout(() => endAll("SIGKILL"), lifetimeMs);
  const endpoint = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("Chromium did not start its DevTools endpoint in 30 s")), 30000);
    proc.stderr.on("data", (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Chromium ended (${code}) before it started:\n${text}`)); });
  });
  const port = new URL(endpoint).port;
  const browserSession = await Session.open(endpoint);
  async function openPage(targetId) {
    const pages = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = pages.find((p) => p.type === "page" && (!targetId || p.id === targetId));
    const session = await Session.open(page.webSocketDebuggerUrl);
    session.targetId = page.id;
    await session.send("Page.enable");
    await session.send("Runtime.enable");
    await session.send("Emulation.setDeviceMetricsOverride",
                       { width, height, deviceScaleFactor: 1, mobile: true, screenOrientation: { type: "portraitPrimary", angle: 0 } });
    await session.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    // a headless page never has the focus by itself; a phone's open page has
    await session.send("Emulation.setFocusEmulationEnabled", { enabled: true });
    return session;
  }
  const browser = {
    session: await openPage(), port, profile, pid: proc.pid,
    /// Closes the page's tab and opens `url` in a new one on the same profile; the new session.
    async reopen(url) {
      const { targetId } = await browserSession.send("Target.createTarget", { url: "about:blank" });
      const old = browser.session;
      await browserSession.send("Target.closeTarget", { targetId: old.targetId });
      old.close();
      browser.session = await openPage(targetId);
      await browser.session.navigate(url);
      return browser.session;
    },
    /// Another tab on the same profile, beside the page's; its session (closeTab() closes it).
    async openTab(url) {
      const { targetId } = await browserSession.send("Target.createTarget", { url: "about:blank" });
      const tab = await openPage(targetId);
      tab.closeTab = async () => {
        await browserSession.send("Target.closeTarget", { targetId });
        tab.close();
      };
      await tab.navigate(url);
      return tab;
    },
    async close() {
      browser.session.close();
      browserSession.close();
      endAll("SIGTERM");
      clearTimeout(killer);
      await new Promise((r) => { if (proc.exitCode !== null) r(); else proc.on("exit", r); setTimeout(r, 5000); });
      // the browser's helpers may still be writing for a moment after it ends
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 25, retryDelay: 200 });
      } catch (e) {
        console.warn(`the browser's profile ${profile} could not be removed: ${e.message}`);
      }
    },
  };
  return browser;
}

/// One DevTools connection: send(method, params) resolves to the result.
export class Session {
  static open(url) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
      ws.on("open", () => resolve(new Session(ws)));
      ws.on("error", reject);
    });
  }
  constructor(ws) {
    this.ws = ws; this.next = 1; this.waiting = new Map(); this.logs = []; this.listeners = [];
    // the browser gone (ended, crashed, killed) answers nothing more: every call still waiting fails
    ws.on("close", () => {
      for (const { reject } of this.waiting.values()) reject(new Error("the browser's DevTools connection closed"));
      this.waiting.clear();
    });
    ws.on("message", (data) => {
      const msg = JSON.parse(data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} (${msg.error.code})`)); else resolve(msg.result);
        return;
      }
      if (msg.method === "Runtime.consoleAPICalled")
        this.logs.push(msg.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
      if (msg.method === "Runtime.exceptionThrown")
        this.logs.push("exception: " + (msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text));
      for (const l of this.listeners) l(msg);
    });
  }
  /// A call fails after `timeoutMs` without an answer, so a page that stopped answering cannot
  /// hold the run.
  send(method, params = {}, timeoutMs = 60000) {
    const id = this.next++;
    if (this.ws.readyState !== WebSocket.OPEN) return Promise.reject(new Error(`${method}: the browser's DevTools connection is closed`));
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: no answer from the browser in ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const done = (f) => (v) => { clearTimeout(timer); f(v); };
      this.waiting.set(id, { resolve: done(resolve), reject: done(reject) });
    });
  }
  /// The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  /// Polls `expression` until it is truthy; its value, or an error after `timeoutMs`.
  async waitFor(expression, timeoutMs, what) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.evaluate(expression);
      if (v) return v;
      if (Date.now() > until)
        throw new Error(`${what || expression}: not within ${timeoutMs} ms; the page said:\n  ${this.logs.slice(-15).join("\n  ")}`);
      await sleep(100);
    }
  }
  /// One console line through the page's window.ludo.command; the answer object.
  command(line) { return this.evaluate(`window.ludo.command(${JSON.stringify(line)})`); }
  async navigate(url) {
    const loaded = new Promise((r) => this.listeners.push((m) => { if (m.method === "Page.loadEventFired") r(); }));
    await this.send("Page.navigate", { url });
    await loaded;
    this.listeners = [];
  }
  /// A finger's tap at page point (x, y), as the phone's screen sends it.
  async touch(x, y) {
    const point = [{ x, y, radiusX: 2, radiusY: 2, force: 1, id: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await sleep(80);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  /// Text as a phone's on-screen keyboard or an IME commits it, into the focused element.
  insertText(text) { return this.send("Input.insertText", { text }); }
  /// An IME's text still being composed (shown, not yet committed) in the focused element.
  compose(text) {
    return this.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
  }
  /// One key pressed and let go, as a keyboard sends it: "Backspace", "Enter".
  async key(key) {
    const codes = { Backspace: 8, Enter: 13, Escape: 27 };
    const k = { key, code: key, windowsVirtualKeyCode: codes[key], nativeVirtualKeyCode: codes[key] };
    await this.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...k });
    if (key === "Enter") await this.send("Input.dispatchKeyEvent", { type: "char", text: "\r", ...k });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...k });
  }
  async screenshot() {
    const r = await this.capture();
    return decodePng(Buffer.from(r.data, "base64"));
  }
  /// Page.captureScreenshot's answer. Chromium answers a capture with the next frame it draws, and
  /// a still game asks for none: a speck the eye cannot see keeps changing until the capture is
  /// answered, so a frame comes.
  async capture(params = { format: "png" }) {
    await this.evaluate(`(() => {
      const speck = document.createElement("div");
      speck.id = "capture-speck";
      speck.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;background:#000";
      document.body.appendChild(speck);
      speck.animate([{ opacity: 0.002 }, { opacity: 0.004 }], { duration: 100, iterations: Infinity });
      return true;
    })()`);
    try {
      try {
        return await this.send("Page.captureScreenshot", params, 20000);
      } catch (e) {
        // once seen on a loaded machine: no answer at all; the page brought to the front answers
        if (!/no answer/.test(e.message)) throw e;
        await this.send("Page.bringToFront");
        return await this.send("Page.captureScreenshot", params, 20000);
      }
    } finally {
      await this.evaluate(`document.getElementById("capture-speck")?.remove(), true`).catch(() => {});
    }
  }
  close() { this.ws.close(); }
}

/// An 8-bit RGB or RGBA PNG (what Chromium writes) as { width, height, pixel(x, y) -> [r, g, b] }.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("ascii", pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit, non-interlaced PNGs are read here");
      colourType = body[9];
    } else if (type === "IDAT") idat.push(body);
    pos += 12 + len;
  }
  const bpp = colourType === 6 ? 4 : colourType === 2 ? 3 : 0;
  if (!bpp) throw new Error(`PNG colour type ${colourType} is not read here`);
  const raw = inflateSync(Buffer.concat(idat)), stride = width * bpp;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? out[y * stride + i - bpp] : 0, b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? out[(y - 1) * stride + i - bpp] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                               v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + i] = v & 255;
    }
  }
  return { width, height, pixel: (x, y) => { const o = y * stride + x * bpp; return [out[o], out[o + 1], out[o + 2]]; } };
}
