// The browser build in Debian's headless Chromium, on a phone-sized page:
//   node tests/web/browser_test.mjs WEB_BUILD [DESKTOP_BUILD]
// WEB_BUILD is the web preset's build folder (the game's page in app/, the
// meeting page in tests/web/); DESKTOP_BUILD a desktop build folder: its
// `ludo --headless` answers the same script as the page, and its ludo-server
// and web_desktop_peer meet the browser online.
// Prints one line per case and "web: N passed, N failed" at the end; the exit
// code is the number of failures.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder, launchBrowser, sleep } from "./cdp.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [webBuild, desktopBuild] = process.argv.slice(2);
if (!webBuild) {
  console.error("usage: node browser_test.mjs WEB_BUILD [DESKTOP_BUILD]");
  process.exit(2);
}
const ludoExe = desktopBuild && join(desktopBuild, "app/ludo");

const results = [];
// LUDO_WEB_ONLY=REGEX runs only the cases whose names match (while working on one)
const only = process.env.LUDO_WEB_ONLY ? new RegExp(process.env.LUDO_WEB_ONLY) : null;
// A case that runs past its time fails with what the page said last, so one stuck case cannot
// hold the whole run (LUDO_WEB_CASE_SECONDS, 180 by default).
const caseSeconds = Number(process.env.LUDO_WEB_CASE_SECONDS || 180);
// Chromium itself leaving a DevTools call unanswered (seen once, on a loaded machine) gives the
// case one more go in a fresh tab; a game that stops answering fails the second go as well.
async function check(name, body, again = true) {
  if (only && !only.test(name)) return;
  const t0 = Date.now();
  let timer;
  try {
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`not done in ${caseSeconds} s`)), caseSeconds * 1000);
    });
    await Promise.race([body(), late]);
    results.push(true);
    console.log(`ok   ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    const said = page && page.logs ? page.logs.slice(-10).join("\n       ") : "";
    if (again && /no answer from the browser/.test(e.message)) {
      console.log(`     ${name}: ${e.message}; once more in a fresh tab`);
      clearTimeout(timer);
      page = await browser.reopen("about:blank");
      return check(name, body, false);
    }
    results.push(false);
    console.log(`FAIL ${name} (after ${Date.now() - t0} ms): ${e.message}${said ? "\n     the page said last:\n       " + said : ""}`);
  } finally {
    clearTimeout(timer);
  }
}
function expect(cond, message) { if (!cond) throw new Error(message); }

// Lines of a console script: blank lines and # comments are skipped, as the console does.
function scriptLines(file) {
  return readFileSync(join(here, file), "utf8").split("\n").map((l) => l.trim()).filter((l) => l && !l.startsWith("#"));
}

// The share of pixels in each colour family of the menu's first screen.
function colourShares(shot) {
  const families = {
    night: ([r, g, b]) => b > r + 15 && b > g + 15 && b < 160 && r < 110,  // the sky behind the menu
    cream: ([r, g, b]) => r > 225 && g > 215 && b > 185,                    // the language panel
    blue: ([r, g, b]) => b > 190 && r < 130 && g > 70,                      // its buttons
    green: ([r, g, b]) => g > 140 && r < 120 && b < 120,                    // OK
  };
  const counts = Object.fromEntries(Object.keys(families).map((k) => [k, 0]));
  let total = 0;
  for (let y = 0; y < shot.height; y += 2)
    for (let x = 0; x < shot.width; x += 2) {
      const p = shot.pixel(x, y);
      total++;
      for (const [k, f] of Object.entries(families)) if (f(p)) counts[k]++;
    }
  return Object.fromEntries(Object.entries(counts).map(([k, v]) => [k, v / total]));
}

const site = await serveFolder(webBuild);
const gameUrl = site.url + "app/";
// the browser ends itself only well after every case has had its time
const browser = await launchBrowser({ width: 390, height: 844, lifetimeMs: 40 * 60 * 1000 });
let page = browser.session;
const started = () => page.waitFor("window.ludo && window.ludo.ready && window.ludo.firstFrameMs", 60000,
                                   "the game's first frame");

await check("the page loads and draws the menu in its colours", async () => {
  await page.navigate(gameUrl);
  await started();
  await sleep(1000);  // the panel's opening animation
  const shot = await page.screenshot();
  expect(shot.width === 390 && shot.height === 844, `screenshot is ${shot.width}x${shot.height}`);
  const shares = colourShares(shot);
  const shown = JSON.stringify(shares, (k, v) => (typeof v === "number" ? +v.toFixed(3) : v));
  if (process.env.LUDO_WEB_VERBOSE) console.log("     colour shares", shown);
  expect(shares.night > 0.08, `too little of the night sky: ${shown}`);
  expect(shares.cream > 0.15, `too little of the language panel: ${shown}`);
  expect(shares.blue > 0.03, `too little of the blue buttons: ${shown}`);
  expect(shares.green > 0.005, `too little of the green OK button: ${shown}`);
  const fit = await page.evaluate(`(() => { const c = document.getElementById("canvas").getBoundingClientRect();
    return { w: c.width, h: c.height, scrollW: document.documentElement.scrollWidth,
             scrollH: document.documentElement.scrollHeight }; })()`);
  expect(fit.w === 390 && fit.h === 844 && fit.scrollW <= 390 && fit.scrollH <= 844,
         `the game does not fill the phone's screen without scrolling: ${JSON.stringify(fit)}`);
});

await check("console commands reach the game through window.ludo.command as on standard input", async () => {
  const lines = scriptLines("to-computer-match.txt");
  const answers = [];
  for (const line of lines) answers.push(await page.command(line));
  answers.forEach((a, i) => expect(a.ok, `"${lines[i]}" answered ${JSON.stringify(a)}`));
  expect(answers.at(-1).result.scene === 1, `not in the match: ${JSON.stringify(answers.at(-1))}`);
  const bad = await page.command("tap Canvas/Nope");
  expect(!bad.ok && /Nope/.test(bad.error), `a bad path answered ${JSON.stringify(bad)}`);
  if (ludoExe) {
    // the desktop's headless console, fed the same lines, takes the same path
    const run = spawnSync(ludoExe, ["--headless", "--profile", join(browser.profile, "desktop"), "--width", "390",
                                    "--height", "844"],
                          { input: lines.join("\n") + "\n", encoding: "utf8", timeout: 60000,
                            env: { ...process.env, ALSOFT_DRIVERS: "null" } });
    const desktop = run.stdout.trim().split("\n").map((l) => JSON.parse(l));
    expect(desktop.length === answers.length, `the desktop answered ${desktop.length} lines, the page ${answers.length}`);
    desktop.forEach((d, i) => {
      expect(d.ok === answers[i].ok, `"${lines[i]}": desktop ${JSON.stringify(d)}, page ${JSON.stringify(answers[i])}`);
      if (d.result && d.result.hit)
        expect(d.result.hit === answers[i].result.hit, `"${lines[i]}" hit ${answers[i].result.hit}, desktop ${d.result.hit}`);
    });
  }
});

await check("a stored value survives a reload and a closed tab", async () => {
  const value = `kept-${Date.now()}`;
  const before = await page.evaluate("window.ludo.stored");
  const set = await page.command(`pref set webCheck ${value}`);
  expect(set.ok, JSON.stringify(set));
  await page.waitFor(`window.ludo.stored > ${before} && !window.ludo.persisting`, 10000, "the copy to IndexedDB");
  await page.navigate(gameUrl);
  await started();
  const got = await page.command("pref get webCheck");
  expect(got.ok && got.result.value === value, `after a reload: ${JSON.stringify(got)}`);

  // a new tab on the same browser profile, after the first is gone
  page = await browser.reopen(gameUrl);
  await started();
  const again = await page.command("pref get webCheck");
  expect(again.ok && again.result.value === value, `in a new tab: ${JSON.stringify(again)}`);
});

await check("a second tab is refused the profile and writes nothing; taking over stops the first", async () => {
  const ready = "window.ludo && window.ludo.ready && window.ludo.firstFrameMs";
  const noticeShown = `!document.getElementById("elsewhere").hidden`;
  const stored = (p) => p.evaluate("window.ludo.stored");
  const setCoins = async (p, coins) => {
    const before = await stored(p);
    const a = await p.command(`pref set coin ${coins}`);
    expect(a.ok, JSON.stringify(a));
    await p.waitFor(`window.ludo.stored > ${before} && !window.ludo.persisting`, 10000, "the copy to IndexedDB");
  };
  await page.navigate(gameUrl);
  await started();
  await setCoins(page, 1100);
  const second = await browser.openTab(gameUrl);
  try {
    await second.waitFor(noticeShown, 10000, "the second tab's notice");
    const notice = await second.evaluate(`document.getElementById("elsewhere").textContent`);
    expect(/The game is open in another tab/.test(notice), `the second tab says ${JSON.stringify(notice)}`);
    expect(!(await second.evaluate("window.ludo.ready")), "the second tab started the game");
    await setCoins(page, 1200);  // the first tab plays on
    await sleep(300);
    expect(await stored(second) === 0, "the refused tab wrote to IndexedDB");

    // the player takes over in the second tab with a tap on its button
    const [x, y] = await second.evaluate(`(() => { const b = document.getElementById("take-over").getBoundingClientRect();
      return [b.x + b.width / 2, b.y + b.height / 2]; })()`);
    await second.touch(x, y);
    await second.waitFor(ready, 60000, "the game in the tab that took over");
    const coins = (await second.command("pref get coin")).result.value;
    expect(coins === 1200, `the tab that took over reads ${coins} coins, not the 1200 stored`);
    // the first tab says so, and what it changes from now on is never stored
    await page.waitFor(noticeShown, 5000, "the notice in the tab taken over from");
    const before = await stored(page);
    expect((await page.command("pref set coin 600")).ok, "the console of the tab taken over from");
    await sleep(500);
    expect(await stored(page) === before, "the tab taken over from still writes to IndexedDB");
    await second.navigate(gameUrl);
    await second.waitFor(ready, 60000, "the game after a reload");
    const kept = (await second.command("pref get coin")).result.value;
    expect(kept === 1200, `after a reload the store holds ${kept} coins`);
  } finally {
    await second.closeTab();
  }
});

// A process whose first line on standard output matches `ready`; resolves to [process, match].
function startProcess(exe, args, ready, timeoutMs = 20000, env = {}) {
  const proc = spawn(exe, args, { stdio: ["ignore", "pipe", "pipe"],
                                  env: { ...process.env, ALSOFT_DRIVERS: "null", ...env } });
  proc.output = "";
  proc.stderr.on("data", (d) => { proc.output += d; });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${exe} did not start: ${proc.output}`)), timeoutMs);
    proc.stdout.on("data", (d) => {
      proc.output += d;
      const m = proc.output.match(ready);
      if (m) { clearTimeout(timer); resolve([proc, m]); }
    });
    proc.on("exit", (code) => { clearTimeout(timer); reject(new Error(`${exe} ended (${code}): ${proc.output}`)); });
  });
}
const ended = (proc, timeoutMs) => new Promise((resolve) => {
  if (proc.exitCode !== null) return resolve(proc.exitCode);
  const timer = setTimeout(() => { proc.kill("SIGKILL"); resolve("killed"); }, timeoutMs);
  proc.on("exit", (code) => { clearTimeout(timer); resolve(code); });
});

if (desktopBuild) {
  await check("a browser player and a desktop player meet through ludo-server: room, properties, chat", async () => {
    const [server, ports] = await startProcess(join(desktopBuild, "server/ludo-server"),
                                               ["--rooms-port", "0", "--chat-port", "0", "--log-level", "warn"],
                                               /rooms 127\.0\.0\.1:(\d+) chat 127\.0\.0\.1:(\d+)/);
    let peer;
    try {
      const [roomsPort, chatPort] = [Number(ports[1]), Number(ports[2])];
      await page.navigate(site.url + "tests/web/meeting.html");
      await page.waitFor("typeof Module !== 'undefined' && Module.calledRun", 30000, "the meeting page");
      await page.evaluate(`Module.ccall("web_meeting_start", null, ["string", "number", "number", "string"],
                                        ["127.0.0.1", ${roomsPort}, ${chatPort}, "4321"])`);
      peer = spawn(join(desktopBuild, "tests/web/web_desktop_peer"), ["127.0.0.1", String(roomsPort), String(chatPort), "4321"],
                   { stdio: ["ignore", "pipe", "pipe"] });
      peer.output = "";
      peer.stdout.on("data", (d) => { peer.output += d; });
      peer.stderr.on("data", (d) => { peer.output += d; });
      const status = () => page.evaluate(`JSON.parse(Module.ccall("web_meeting_status", "string", [], []))`);
      const until = Date.now() + 45000;
      let seen;
      while (Date.now() < until) {
        seen = await status();
        if (seen.done || seen.failed) break;
        await sleep(100);
      }
      const peerCode = await ended(peer, 15000);
      const story = `\n  page: ${(seen.lines || []).join(" | ")}\n  desktop: ${peer.output.trim().split("\n").join(" | ")}`;
      expect(seen.done && !seen.failed, `the page did not meet the desktop player:${story}`);
      expect(peerCode === 0 && /^met$/m.test(peer.output), `the desktop player did not meet the page:${story}`);
    } finally {
      if (peer) peer.kill("SIGKILL");
      server.kill("SIGTERM");
      await ended(server, 5000);
    }
  });
}

await check("a finger's tap reaches the game, shares through the page and starts the sounds", async () => {
  await page.navigate(gameUrl);
  await started();
  const me = player("browser", (l) => page.command(l));
  await me.openMainMenu("zed", 1000);
  const audio = "(typeof AL !== 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx.state : 'no sound'";
  expect(await page.evaluate(audio) === "suspended", `before any touch the sound is ${await page.evaluate(audio)}`);
  // what the game hands the page to share, kept for the test; the page's own fallback still runs
  await page.evaluate(`(() => { const share = Module.ludoShare; window.shared = [];
    Module.ludoShare = (subject, text) => { window.shared.push(text); return share(subject, text); }; })()`);
  // where the button is, from a console press that is let go elsewhere (so nothing is pressed)
  const [x, y] = (await me.ok("press Canvas/MainMenu/ShareButton")).screen;
  await me.ok("release Canvas/MainMenu/Logo");
  expect(await page.evaluate("window.shared.length") === 0, "a press let go elsewhere shared");
  await page.touch(x, y);
  await page.waitFor("window.shared.length === 1", 5000, "the finger's tap on the share button");
  const text = await page.evaluate("window.shared[0]");
  expect(text && text.length > 10, `shared: ${JSON.stringify(text)}`);
  await page.waitFor(`(${audio}) === "running"`, 5000, "the sound after the first touch");
});

// The page loaded afresh at the main menu of a returning player; their console.
async function atMainMenu(userId) {
  await page.navigate(gameUrl);
  await started();
  const me = player("browser", (l) => page.command(l));
  await me.openMainMenu(userId, 1000);
  return me;
}

// The on-screen keyboard's input, as the page keeps it (page/keyboard.js).
const keyboardFocused = `document.activeElement === document.getElementById("keyboard")`;
const keyboardMode = `document.getElementById("keyboard").inputMode`;
// The text of the game's input field at PATH.
async function fieldText(p, path) {
  const o = await p.snapshot(path);
  const f = o && (o.components || []).find((c) => c.type === "InputField");
  return f ? f.text : null;
}
// Where a finger taps PATH: a console press there, let go on OTHER so that nothing is pressed.
async function screenPoint(p, path, other) {
  const at = (await p.ok(`press "${path}"`)).screen;
  await p.ok(`release "${other}"`);
  return at;
}

await check("the on-screen keyboard's path types into a field: a tap opens it, an IME and Backspace edit, Enter ends", async () => {
  const me = await atMainMenu("kim");
  await me.ok("tap Canvas/MainMenu/Top/ProfileIcon");
  await me.ok("wait 1");
  const field = "Canvas/MainMenu/Profile Panel/Panel/NameField";
  const [x, y] = await screenPoint(me, field, "Canvas/MainMenu/Profile Panel/Panel");
  expect(!(await page.evaluate(keyboardFocused)), "the keyboard's input had the focus before any tap");
  await page.touch(x, y);
  // the focus must come inside the tap itself, or a phone shows no keyboard
  expect(await page.evaluate(keyboardFocused), "a tap on the field did not focus the keyboard's input");
  expect(await page.evaluate(keyboardMode) === "text", `the name field asks for ${await page.evaluate(keyboardMode)}`);
  await page.evaluate(`document.getElementById("keyboard").select()`);
  const steps = [
    ["typed", () => page.insertText("Zo"), "Zo"],
    ["composed by an IME", () => page.compose("e"), "Zoe"],
    ["committed by the IME", () => page.insertText("ë"), "Zoë"],
    ["Backspace", () => page.key("Backspace"), "Zo"],
    ["Hindi", () => page.insertText("रा"), "Zoरा"],
  ];
  for (const [what, act, want] of steps) {
    await act();
    await me.ok("frames 1");
    const got = await fieldText(me, field);
    expect(got === want, `${what}: the field reads ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
  }
  await page.key("Enter");
  await me.ok("frames 2");
  expect(!(await page.evaluate(keyboardFocused)), "Enter left the keyboard open");
  const edited = (await me.snapshot(field)).components.find((c) => c.type === "InputField");
  expect(!edited.focused, "Enter did not end the field's edit");
  const name = (await me.ok("pref get userID")).value;
  expect(name === "Zoरा", `the stored name is ${JSON.stringify(name)}`);
});

// Counts in window.shared what the game hands the page to share; the page's own sharing still runs.
const countShares = () => page.evaluate(`(() => { const share = Module.ludoShare; window.shared = 0;
  Module.ludoShare = (subject, text) => { window.shared++; return share(subject, text); }; })()`);

// The page hidden (as a phone does when another app comes in front) or shown again.
const setHidden = (hidden) => `(() => {
  Object.defineProperty(document, "hidden", { value: ${hidden}, configurable: true });
  Object.defineProperty(document, "visibilityState", { value: "${hidden ? "hidden" : "visible"}", configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
  if (!${hidden}) { delete document.hidden; delete document.visibilityState; }
})()`;

await check("a touch the browser takes away does not tap, nor block the next tap", async () => {
  const me = await atMainMenu("tia");
  await countShares();
  const share = await screenPoint(me, "Canvas/MainMenu/ShareButton", "Canvas/MainMenu/Logo");
  const logo = await screenPoint(me, "Canvas/MainMenu/Logo", "Canvas/MainMenu/Logo");
  const finger = (id, [x, y]) => ({ x, y, radiusX: 2, radiusY: 2, force: 1, id });
  const touches = (type, points) => page.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  // [what, where the first finger goes down, what takes it away, whether the browser still counts it down]
  const cases = [
    ["a cancelled touch", share, () => touches("touchCancel", []), false],
    ["the page hidden and shown", logo, async () => { await page.evaluate(setHidden(true)); await page.evaluate(setHidden(false)); }, true],
    ["the window's focus lost and back", logo,
     () => page.evaluate(`window.dispatchEvent(new FocusEvent("blur")); window.dispatchEvent(new FocusEvent("focus"))`), true],
  ];
  let id = 1;
  for (const [what, first, takeAway, stillDown] of cases) {
    const before = await page.evaluate("window.shared");
    await touches("touchStart", [finger(id, first)]);
    await me.ok("frames 2");
    await takeAway();
    await me.ok("frames 2");
    expect(await page.evaluate("window.shared") === before, `${what}: the finger taken away tapped`);
    // the next finger taps the share button
    await touches("touchStart", [...(stillDown ? [finger(id, first)] : []), finger(id + 1, share)]);
    await sleep(80);
    await touches("touchEnd", []);
    await page.waitFor(`window.shared === ${before + 1}`, 3000, `${what}: the next tap on the share button`);
    id += 2;
  }
});

const soundState = "(typeof AL !== 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx.state : 'no sound'";

await check("a hidden page suspends its sound and stops game time; shown again, both go on", async () => {
  const me = await atMainMenu("hal");
  const logo = await screenPoint(me, "Canvas/MainMenu/Logo", "Canvas/MainMenu/Logo");
  await page.touch(...logo);
  await page.waitFor(`(${soundState}) === "running"`, 5000, "the sound after a touch");
  // a source that plays, with sound queued for the browser to play (AL_PLAYING is 0x1012)
  const playing = `Object.values(AL.currentCtx.sources).some((s) => s.state === 0x1012 && s.audioQueue.length > 0)`;
  await page.waitFor(playing, 3000, "the music's sound queued");
  await page.evaluate(setHidden(true));
  await page.waitFor(`(${soundState}) === "suspended"`, 3000, "the sound suspended while hidden");
  const t0 = (await me.ok("time")).time;
  await sleep(600);
  const t1 = (await me.ok("time")).time;
  expect(t1 === t0, `game time went on while hidden: ${t0} -> ${t1}`);
  await page.evaluate(setHidden(false));
  await page.waitFor(`(${soundState}) === "running"`, 3000, "the sound when shown again");
  await page.waitFor(playing, 3000, "the music's sound queued again when shown");
  const until = Date.now() + 3000;
  while ((await me.ok("time")).time === t1) {
    expect(Date.now() < until, "game time stands still after the page was shown again");
    await sleep(50);
  }
  const t2 = (await me.ok("time")).time;
  expect(t2 - t1 < 0.4, `the hidden time counted as game time: ${t1} -> ${t2}`);
});

await check("a still screen asks for no frames, yet game time keeps pace and a tap wakes it", async () => {
  const me = await atMainMenu("sid");
  await countShares();
  await page.evaluate("window.frameCalls = 0; Module.preMainLoop = () => { window.frameCalls++; }");
  const share = await screenPoint(me, "Canvas/MainMenu/ShareButton", "Canvas/MainMenu/Logo");
  await page.waitFor("ludoFrames.paused", 5000, "the still menu's frames stopped");
  const calls0 = await page.evaluate("window.frameCalls"), time0 = (await me.ok("time")).time;
  await sleep(3000);
  const calls = (await page.evaluate("window.frameCalls")) - calls0, time1 = (await me.ok("time")).time;
  await page.evaluate("Module.preMainLoop = undefined");
  expect(calls < 20, `a still screen took ${calls} frames in 3 s (a display refresh would be 180)`);
  expect(time1 - time0 > 1.8, `game time went on ${(time1 - time0).toFixed(2)} s in 3 s of a still screen`);
  await page.touch(...share);
  await page.waitFor("window.shared === 1", 3000, "a tap on the share button of a still screen");
});

await check("the page is an installable app: manifest, icons, favicon, service worker", async () => {
  await page.navigate(gameUrl);
  await started();
  const manifest = await page.evaluate(`fetch(document.querySelector("link[rel=manifest]").href).then((r) => r.json())`);
  expect(manifest.display === "fullscreen" && manifest.orientation === "portrait" && manifest.start_url,
         `the manifest: ${JSON.stringify(manifest)}`);
  const icons = [...manifest.icons.map((i) => [i.src, i.sizes]), ...(await page.evaluate(
    `[...document.querySelectorAll("link[rel~=icon], link[rel=apple-touch-icon]")].map((l) => [l.getAttribute("href"), l.sizes.value || "any"])`))];
  for (const [src, sizes] of icons) {
    const got = await page.evaluate(`fetch(${JSON.stringify(src)}).then(async (r) => {
      if (!r.ok) return { status: r.status };
      if (r.headers.get("content-type") === "image/svg+xml") return { status: r.status, type: "image/svg+xml" };
      const picture = await createImageBitmap(await r.blob());
      return { status: r.status, type: r.headers.get("content-type"), size: picture.width + "x" + picture.height };
    })`);
    expect(got.status === 200 && /^image\//.test(got.type), `the icon ${src}: ${JSON.stringify(got)}`);
    if (sizes !== "any") expect(got.size === sizes, `the icon ${src} is ${got.size}, not ${sizes}`);
  }
  await page.waitFor("window.ludo.offlineReady", 60000, "the service worker");
  const worker = await page.evaluate(`navigator.serviceWorker.getRegistration().then((r) => r && r.active && r.active.scriptURL)`);
  expect(worker && worker.endsWith("/app/sw.js"), `the service worker: ${worker}`);
  const { installabilityErrors } = await page.send("Page.getInstallabilityErrors");
  expect(installabilityErrors.length === 0, `Chromium would not install it: ${JSON.stringify(installabilityErrors)}`);
});

await check("after the first visit an offline reload reaches the menu and plays a computer match; ONLINE says there is no connection", async () => {
  const own = await serveFolder(webBuild);  // a site of its own, to take away
  const url = own.url + "app/";
  let offline = false;
  try {
    await page.navigate(url);
    await started();
    await page.waitFor("window.ludo.offlineReady", 60000, "the service worker's copy of the build");
    await own.close();
    await page.send("Network.enable");
    await page.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    offline = true;
    await page.navigate(url);
    await started();
    const me = player("browser", (l) => page.command(l));
    let last;
    for (const line of scriptLines("to-computer-match.txt")) last = await me.ok(line);
    expect(last.scene === 1, `not in the computer match: ${JSON.stringify(last)}`);
    // a few rolls of the player's dice, whenever it is there
    for (let i = 0; i < 4; i++) {
      const dice = await me.send("find PlayerDice");
      if (dice.ok) await me.send(`tap "${dice.result}"`);
      await me.ok("wait 1.5");
    }
    expect((await me.ok("time")).scene === 1, "the computer match ended early");
    await me.ok("load 0");
    await me.openMainMenu("ola", 1000);
    await me.ok("tap Canvas/MainMenu/Modes/OnlineMode");
    await me.ok("frames 2");
    const shown = JSON.stringify(await me.snapshot("Canvas"));
    expect(shown.includes("No Internet"), "ONLINE offline does not say there is no connection");
  } finally {
    if (offline) await page.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await own.close();
  }
});

await check("a reload mid computer match leaves its stake paid, as leaving it undecided does", async () => {
  const me = await atMainMenu("ola");
  const before = await me.ok("pref get loss");
  const lines = scriptLines("to-computer-match.txt");
  for (const line of lines.slice(lines.indexOf('tap "Canvas/MainMenu/Modes/ComputerMode"'))) await me.ok(line);
  expect((await me.ok("time")).scene === 1, "not in the computer match");
  const held = (await me.ok("pref get coin")).value;
  expect(held < 1000, `the match's start held no stake: ${held} coins`);
  // the stake held at the start is in IndexedDB before the page goes
  await page.waitFor("!window.ludo.persisting", 10000, "the copy to IndexedDB");
  await page.navigate(gameUrl);
  await started();
  await me.ok("frames 2");
  expect((await me.ok("time")).scene === 0, "the reload did not start at the menu");
  const after = (await me.ok("pref get coin")).value;
  expect(after === held, `after the reload ${after} coins, ${held} when the match started`);
  const losses = await me.ok("pref get loss");
  expect(JSON.stringify(losses) === JSON.stringify(before), `the count changed: ${JSON.stringify(before)} -> ${JSON.stringify(losses)}`);
});

await check("the back gesture is the game's back key: on the menu the game asks, and its Yes leaves the page", async () => {
  await page.navigate("about:blank");  // this tab lets go of the profile
  const tab = await browser.openTab(gameUrl);
  try {
    await tab.waitFor("window.ludo && window.ludo.ready && window.ludo.firstFrameMs", 60000, "the game in a new tab");
    const me = player("browser", (l) => tab.command(l));
    await me.openMainMenu("bea", 1000);
    const logo = await screenPoint(me, "Canvas/MainMenu/Logo", "Canvas/MainMenu/Logo");
    await tab.touch(...logo);  // a page may keep a back entry only once the player has touched it
    await tab.evaluate("history.back()");
    await tab.waitFor("history.state && history.state.ludoBack", 3000, "the page's back entry put back");
    await me.ok("frames 2");
    expect(await me.active("Canvas/Quit Panel"), "the back gesture did not ask before leaving");
    expect((await tab.evaluate("location.href")).startsWith(gameUrl), "the back gesture left the page");
    const left = new Promise((resolve) => {
      tab.listeners.push((m) => { if (m.method === "Page.frameNavigated" && !m.params.frame.parentId) resolve(m.params.frame.url); });
      setTimeout(() => resolve("nowhere"), 5000);
    });
    await me.ok('tap "Canvas/Quit Panel/Panel/Yes"');  // the page leaves at its next frame
    const to = await left;
    expect(to === "about:blank", `after the game's quit the page went ${to}, not back to about:blank`);
  } finally {
    await tab.closeTab();
  }
});

// One plain HTTP answer, body undecoded: { status, headers, body }.
const rawGet = (url, headers = {}) => new Promise((resolve, reject) => {
  request(url, { headers }, (res) => {
    const parts = [];
    res.on("data", (d) => parts.push(d));
    res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on("error", reject).end();
});

await check("the page's server sends its files compressed ahead, revalidates them, and keeps the build folder private", async () => {
  const app = join(webBuild, "app");
  const proc = spawn("python3", [join(here, "../../scripts/web_serve.py"), "--port", "0", app], { stdio: ["ignore", "pipe", "pipe"] });
  try {
    const url = await new Promise((resolve, reject) => {
      proc.stdout.on("data", (d) => { const m = String(d).match(/on (http:\S+)/); if (m) resolve(m[1]); });
      proc.on("exit", (code) => reject(new Error(`web_serve.py ended (${code})`)));
    });
    const wasm = readFileSync(join(app, "index.wasm"));
    const cases = [["br", brotliDecompressSync], ["gzip", gunzipSync], ["identity", (b) => b]];
    for (const [encoding, decode] of cases) {
      if (encoding === "br" && !existsSync(join(app, "index.wasm.br"))) continue;  // no brotli tool here
      const got = await rawGet(url + "index.wasm", { "Accept-Encoding": encoding });
      const sentAs = got.headers["content-encoding"] || "identity";
      expect(got.status === 200 && sentAs === encoding && got.headers["content-type"] === "application/wasm",
             `index.wasm asked as ${encoding}: ${got.status}, ${sentAs}, ${got.headers["content-type"]}`);
      expect(decode(got.body).equals(wasm), `index.wasm sent as ${encoding} is not the build's`);
      const again = await rawGet(url + "index.wasm", { "Accept-Encoding": encoding, "If-None-Match": got.headers.etag });
      expect(again.status === 304 && again.body.length === 0, `a revalidation as ${encoding} answered ${again.status}`);
    }
    for (const path of ["cmake_install.cmake", "CMakeFiles/", "libludo_online_console.a", "../CMakeCache.txt", "%2e%2e/CMakeCache.txt"]) {
      const got = await rawGet(url + path);
      expect(got.status === 404, `${path} is served (${got.status})`);
    }
    expect(!readFileSync(join(app, "index.js"), "utf8").includes("cmake_install"), "the packed data holds build files");
    // and the game plays from it
    await page.navigate(url);
    await started();
  } finally {
    proc.kill();
  }
});

await check("Snake and Ladder opens from the menu and draws its board", async () => {
  await page.navigate(gameUrl);
  await started();
  const me = player("browser", (l) => page.command(l));
  await me.openMainMenu("sam", 1000);
  await me.ok("tap Canvas/MainMenu/Modes/SnakeLadderMode");
  await me.ok("wait 0.3");
  await me.ok('tap "Canvas/MainMenu/Snake Panel/Window/Panel/TwoPlayers"');
  await me.ok("frames 3");
  const t = await me.ok("time");
  expect(t.scene === 3, `not in Snake and Ladder: ${JSON.stringify(t)}`);
  await sleep(500);
  const shot = await page.screenshot();
  if (process.env.LUDO_WEB_SHOTS) {
    const r = await page.capture();
    writeFileSync(join(process.env.LUDO_WEB_SHOTS, "snake-and-ladder.png"), Buffer.from(r.data, "base64"));
  }
  const colours = new Set();
  for (let y = 0; y < shot.height; y += 4)
    for (let x = 0; x < shot.width; x += 4) colours.add(shot.pixel(x, y).map((c) => c >> 3).join(","));
  if (process.env.LUDO_WEB_VERBOSE) console.log(`     ${colours.size} colours on the board`);
  expect(colours.size > 200, `the board shows only ${colours.size} colours`);
});

// A desktop `ludo --headless`: send(line) resolves to the answer object of that line.
class DesktopConsole {
  constructor(args) {
    this.proc = spawn(ludoExe, ["--headless", ...args], { stdio: ["pipe", "pipe", "pipe"],
                                                          env: { ...process.env, ALSOFT_DRIVERS: "null" } });
    this.buffer = ""; this.waiting = []; this.log = "";
    this.proc.stderr.on("data", (d) => { this.log += d; });
    this.proc.stdout.on("data", (d) => {
      this.buffer += d;
      let nl;
      while ((nl = this.buffer.indexOf("\n")) >= 0) {
        const line = this.buffer.slice(0, nl);
        this.buffer = this.buffer.slice(nl + 1);
        const w = this.waiting.shift();
        if (w) w(JSON.parse(line));
      }
    });
  }
  send(line) {
    return new Promise((resolve) => { this.waiting.push(resolve); this.proc.stdin.write(line + "\n"); });
  }
  async close() { this.proc.stdin.end("quit\n"); await ended(this.proc, 10000); }
}

// A console (the page's or a desktop's) as the tests use it: ok() insists on ok:true.
function player(name, send) {
  const p = {
    name, send,
    async ok(line) {
      const a = await send(line);
      expect(a.ok, `${name} < ${line}\n  > ${JSON.stringify(a)}`);
      return a.result;
    },
    async snapshot(path) { const a = await send(`snapshot "${path}"`); return a.ok ? a.result : null; },
    async active(path) { const o = await p.snapshot(path); return !!o && (o.activeInHierarchy ?? o.active); },
    async text(path) {
      const o = await p.snapshot(path);
      const t = o && (o.components || []).find((c) => c.type === "Text");
      return t ? t.text : "";
    },
    // a returning player at the main menu: language chosen, bonuses given, a user id stored
    async openMainMenu(userId, coins) {
      for (const line of ["pref set LanguageSelection 1", "pref set FirstTime 1", "pref set Is_Update 1",
                          `pref set userID ${userId} string`, `pref set coin ${coins}`, "load 0", "frames 2"])
        await p.ok(line);
      if (await p.active("Canvas/Language Panel")) await p.ok('tap "Canvas/Language Panel/Panel/StartButtons/OK"');
      if (await p.active("Canvas/LogIn Panel")) await p.ok('tap "Canvas/LogIn Panel/PlayAsGuest"');
      await p.ok("frames 2");
      expect(await p.active("Canvas/MainMenu/Modes"), `${name} is not at the main menu`);
    },
  };
  return p;
}

// Polls the page's "room status" between its frames until every KEY=VALUE holds.
async function pageAwait(conditions, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let st;
  for (;;) {
    const a = await page.command("room status");
    expect(a.ok, JSON.stringify(a));
    st = a.result;
    const holds = conditions.every((c) => {
      const eq = c.indexOf("="), key = c.slice(0, eq), want = c.slice(eq + 1), have = st[key];
      return (typeof have === "string" ? have : JSON.stringify(have)) === want;
    });
    if (holds) return st;
    if (Date.now() > until) throw new Error(`the page's room never reached ${conditions.join(" ")}: ${JSON.stringify(st)}`);
    await sleep(100);
  }
}

// ludo-server on two neighbouring ports (the game finds chat on the rooms port + 1)
async function startServerOnPortPair(env = {}) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = 20000 + Math.floor(Math.random() * 20000) * 2;
    try {
      const [server] = await startProcess(join(desktopBuild, "server/ludo-server"),
                                          ["--rooms-port", String(port), "--chat-port", String(port + 1), "--log-level", "warn"],
                                          /ludo-server ready/, 20000, env);
      return [server, port];
    } catch (e) { /* taken: another pair */ }
  }
  throw new Error("no free pair of ports for ludo-server");
}

// A desktop `ludo --headless` (seat 1, Blue, user "ann") and the page (seat 3, Green, user
// "bob") meet through a fresh ludo-server in a room by code and start the match; `body` plays it.
async function onlineMatch(serverEnv, body) {
  const kPanel = "Canvas/MainMenu/Online Game Panel";
  const [server, port] = await startServerOnPortPair(serverEnv);
  const desktopProfile = join(browser.profile, `online-desktop-${Date.now()}`);
  const desktop = new DesktopConsole(["--server", `127.0.0.1:${port}`, "--online-grace", "1", "--seed", "11",
                                      "--profile", desktopProfile]);
  try {
    await page.navigate(`${gameUrl}?server=127.0.0.1:${port}`);
    await started();
    const ann = player("desktop", (l) => desktop.send(l)), bob = player("browser", (l) => page.command(l));
    await ann.openMainMenu("ann", 1000);
    await bob.openMainMenu("bob", 1000);
    // one press of ONLINE connects, and the panel opens by itself once in the lobby
    await ann.ok("tap Canvas/MainMenu/Modes/OnlineMode");
    await ann.ok("room await phase=Lobby");
    for (let i = 0; i < 50 && !(await ann.active(kPanel)); ++i) await ann.ok("frames 2");
    await bob.ok("tap Canvas/MainMenu/Modes/OnlineMode");
    await pageAwait(["phase=Lobby"]);
    // the page's frames run on meanwhile: the panel opens between them
    for (let i = 0; i < 50 && !(await bob.active(kPanel)); ++i) await sleep(50);
    expect(await bob.active(kPanel), "the browser's online panel did not open");

    const code = await ann.text(`${kPanel}/Panel/Code`);
    expect(/^\d{4}$/.test(code), `the creator's offered code: "${code}"`);
    await ann.ok(`tap "${kPanel}/Panel/Create"`);
    await ann.ok(`room await phase=Waiting room=${code}`);
    // the code goes in as a phone's keyboard sends it, into the page's input over the field
    const codeField = `${kPanel}/Panel/room_code`;
    const [x, y] = await screenPoint(bob, codeField, `${kPanel}/Panel`);
    await page.touch(x, y);
    expect(await page.evaluate(keyboardFocused), "a tap on the room code did not focus the keyboard's input");
    expect(await page.evaluate(keyboardMode) === "numeric", `the room code asks for ${await page.evaluate(keyboardMode)}`);
    await page.insertText("x");  // no letter in a code
    await page.insertText(code);
    const typed = await fieldText(bob, codeField);
    expect(typed === code, `the room code field reads ${JSON.stringify(typed)}, not ${code}`);
    await bob.ok(`tap "${kPanel}/Panel/Join"`);
    const joined = await pageAwait(["phase=Waiting", "otherUserId=ann"]);
    expect(joined.seat === 3 && joined.room === code, `the browser's seat: ${JSON.stringify(joined)}`);
    await ann.ok("room await players=2 otherUserId=bob");

    await ann.ok(`tap "${kPanel}/CreatedSuccessPanel/Start"`);
    await ann.ok("room await phase=Match scene=1 match=1");
    await pageAwait(["phase=Match", "scene=1", "match=1"]);
    await body(ann, bob);
  } finally {
    await desktop.close();
    server.kill("SIGTERM");
    await ended(server, 5000);
  }
}
const coins = async (p) => (await p.ok("pref get coin")).value;

// Squares a Blue token still has to walk to the centre: Blue leaves its yard on 40, goes round to
// 38 and turns into its column 71..76; in the column the status counts what is left itself.
function blueStepsToCentre(t) {
  if (t.toCentre >= 0 && t.toCentre < 6) return t.toCentre;
  return (t.square >= 40 ? 52 - t.square + 38 : 38 - t.square) + 6;
}
// Blue brings its tokens home one after another; Green rolls ones, so never leaves its yard.
function planFor(seat, st) {
  if (seat !== 1) return { face: 1, token: -1 };
  const walking = st.own.findIndex((t) => t.out && !t.home);
  if (walking >= 0) return { face: Math.min(5, blueStepsToCentre(st.own[walking])), token: walking };
  return { face: 6, token: st.own.findIndex((t) => !t.out) };
}

if (desktopBuild) {
  await check("the game in a browser and on the desktop meet in a room by code, start the match, and the one left wins", async () => {
    // the server gives the match to the one left a second after the other leaves
    await onlineMatch({ LUDO_SERVER_MATCH_GRACE_MS: "1000" }, async (ann, bob) => {
      // the browser's player leaves by the match's own buttons; the desktop's wins after the grace
      await bob.ok("pref set rate 1");
      await bob.ok("tap Canvas/BackButton");
      await bob.ok("tap Canvas/BackPanel/Yes");
      await pageAwait(["scene=0", "phase=Lobby", "outcome=Quit"]);
      await ann.ok('room await outcome=Won "notice=Opponent left: you win"');
      await ann.ok("wait 3");
      await bob.ok("wait 3");
      expect(await coins(ann) === 1100, `the desktop's coins after the win: ${await coins(ann)}`);
      expect(await coins(bob) === 900, `the browser's coins after leaving: ${await coins(bob)}`);
    });
  });

  await check("a match left by closing the tab is settled at the next start, before the sign-in: the one gone pays, the one left wins", async () => {
    await onlineMatch({ LUDO_SERVER_MATCH_GRACE_MS: "1000" }, async (ann, bob) => {
      // the match's start is stored (the stake and the room) before the page goes
      await page.waitFor("!window.ludo.persisting", 10000, "the copy to IndexedDB");
      expect(await bob.ok("pref has PendingMatchId"), "no match recorded at its start");
      const url = await page.evaluate("location.href");
      // gone for longer than the server waits (a reload within it goes back into the match)
      await page.navigate("about:blank");
      await ann.ok('room await outcome=Won "notice=Opponent left: you win"');
      await page.navigate(url);
      await started();
      // the next start connects by itself, finds the match over and settles it from the record
      const until = Date.now() + 30000;
      while (await bob.ok("pref has PendingMatchId")) {
        expect(Date.now() < until, `the match recorded at its start was never settled: ${JSON.stringify(await bob.ok("room status"))}`);
        await sleep(200);
      }
      await ann.ok("wait 3");
      expect(await coins(ann) === 1100, `the desktop's coins after the win: ${await coins(ann)}`);
      expect(await coins(bob) === 900, `the browser's coins after the reload: ${await coins(bob)}`);
    });
  });

  // The desktop runs game time faster than real time, and so do the messages of its turns: this
  // server allows more of them than a real pair of players ever sends, and honours the games'
  // fixed rolls (a setting for tests: a real server draws every roll itself).
  const fastServer = { LUDO_SERVER_RATE: "5000", LUDO_SERVER_BURST: "10000", LUDO_SERVER_MATCH_FIXED_ROLLS: "1" };
  await check("the game in a browser and on the desktop play a whole online match by dice to the result on both", async () => {
    await onlineMatch(fastServer, async (blue, green) => {
      const until = Date.now() + 20000;
      while (!(await green.ok("match status")).started) {
        expect(Date.now() < until, "the server's match never reached the page");
        await sleep(100);
      }
      await blue.ok("match await started=true 20");
      let b = await blue.ok("match status"), g = await green.ok("match status");
      expect(b.seat === 1 && g.seat === 3 && b.otherUserId === "bob" && g.otherUserId === "ann",
             `the seats: desktop ${JSON.stringify(b)}, page ${JSON.stringify(g)}`);
      // the match, by taps on the dice and the tokens; the page's frames run between its commands
      const deadline = Date.now() + 120000;
      while (!(b.decided && g.decided)) {
        expect(Date.now() < deadline, `no result in time\n  desktop: ${JSON.stringify(b)}\n  page: ${JSON.stringify(g)}`);
        for (const p of [blue, green]) {
          await p.ok("frames 6");
          let st = await p.ok("match status");
          const colour = st.seat === 1 ? "Blue" : "Green";
          if (st.myTurn && st.mayRoll && !st.moving && !st.decided) {
            const plan = planFor(st.seat, st);
            await p.ok(`match roll ${plan.face}`);
            await p.ok(`tap "Main Camera/${colour}Dice"`);
            await p.ok("wait 0.75");  // the server's roll shows, then the candidates light up
            st = await p.ok("match status");
          }
          if (st.mayMove) {
            const plan = planFor(st.seat, st);
            let tap = -1;
            st.own.forEach((t, i) => { if (t.highlighted && (tap < 0 || i === plan.token)) tap = i; });
            if (tap >= 0) await p.ok(`tap "${colour}/${colour}_1[${tap}]"`);
          }
          if (p === blue) b = await p.ok("match status"); else g = await p.ok("match status");
        }
        await sleep(20);  // frames for the page, and its network
      }
      expect(JSON.stringify(b.own) === JSON.stringify(g.other), `the boards disagree on Blue's tokens:\n  ${JSON.stringify(b.own)}\n  ${JSON.stringify(g.other)}`);
      expect(JSON.stringify(b.other) === JSON.stringify(g.own), `the boards disagree on Green's tokens:\n  ${JSON.stringify(b.other)}\n  ${JSON.stringify(g.own)}`);
      expect(b.won && !g.won, `the desktop won ${b.won}, the page won ${g.won}`);
      for (const p of [blue, green]) {
        expect(await p.active("OnlineResult"), `${p.name} shows no result panel`);
        const winner = await p.text("OnlineResult/Winner");
        expect(winner === "ANN WINS", `${p.name}'s result panel reads "${winner}"`);
      }
      expect(await coins(blue) === 1100, `the desktop's coins after the win: ${await coins(blue)}`);
      expect(await coins(green) === 900, `the browser's coins after the loss: ${await coins(green)}`);
    });
  });
}

await browser.close();
await site.close();
const passed = results.filter(Boolean).length;
console.log(`web: ${passed} passed, ${results.length - passed} failed`);
process.exit(results.length - passed);
