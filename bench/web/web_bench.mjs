// The browser build's size and speed, measured in Debian's headless Chromium:
//   node bench/web/web_bench.mjs build/web [LOADS] [FRAMES] [IDLE_SECONDS] [COLD_LOADS]
// - download size: the page's files as served, and gzip -9 of each (what a
//   server compressing its answers sends);
// - time to the first frame: page time from navigation to the game's first
//   painted frame, over LOADS fresh loads (a new tab, the same cache), median;
// - frame CPU on a computer match: the time the page spends in the game's
//   frame callback (event handling, the world's step, drawing calls), over
//   FRAMES frames, median and 90th percentile;
// - idle CPU on the still main menu: the CPU time of the page's renderer process
//   and of the browser's GPU process (which composites what the page draws) over
//   IDLE_SECONDS, as a share of one core, with the frame callbacks the browser made
//   and the world steps among them.
// - a cold load through scripts/web_serve.py (a new browser profile: nothing cached), plain
//   and precompressed, COLD_LOADS times each: the bytes the server sent until the first frame
//   and then for the service worker's copy of the build, and the time to the first frame,
//   medians.
// Never run by the test command: the numbers depend on the machine.
import { spawn } from "node:child_process";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder, launchBrowser, sleep } from "../../tests/web/cdp.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [webBuild, loadsArg, framesArg, idleArg, coldArg] = process.argv.slice(2);
if (!webBuild) {
  console.error("usage: node bench/web/web_bench.mjs WEB_BUILD [LOADS] [FRAMES] [IDLE_SECONDS] [COLD_LOADS]");
  process.exit(2);
}
const loads = Number(loadsArg || 7), frames = Number(framesArg || 600), idleSeconds = Number(idleArg || 10);
const coldLoads = Number(coldArg || 5);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * q))]; };
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

console.log("download size (served, gzip -9):");
let served = 0, zipped = 0;
for (const f of ["index.html", "index.js", "index.wasm", "index.data"]) {
  const bytes = readFileSync(join(webBuild, "app", f));
  const z = gzipSync(bytes, { level: 9 }).length;
  served += bytes.length; zipped += z;
  console.log(`  ${f.padEnd(11)} ${kb(bytes.length).padStart(9)} ${kb(z).padStart(9)}`);
}
console.log(`  ${"all".padEnd(11)} ${kb(served).padStart(9)} ${kb(zipped).padStart(9)}`);

// Chromium's processes under the one started (its process group): pid -> { type, ticks }.
const CLOCK_TICKS = 100;  // USER_HZ on Linux
function chromiumProcesses(rootPid) {
  const found = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[2]) !== rootPid) continue;  // the process group
      const cmdline = readFileSync(`/proc/${name}/cmdline`, "utf8");
      const type = (cmdline.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
      found.set(Number(name), { type, ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  return found;
}

// scripts/web_serve.py on a free port: { url, sent() (bytes so far), stop() }
async function startServer(plain) {
  const args = [join(here, "../../scripts/web_serve.py"), "--port", "0", ...(plain ? ["--plain"] : []), join(webBuild, "app")];
  const proc = spawn("python3", args, { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  proc.stderr.on("data", (d) => { log += d; });
  const url = await new Promise((resolve, reject) => {
    proc.stdout.on("data", (d) => { const m = String(d).match(/on (http:\S+)/); if (m) resolve(m[1]); });
    proc.on("exit", (code) => reject(new Error(`web_serve.py ended (${code}): ${log}`)));
  });
  const sent = () => log.split("\n").reduce((n, line) => n + (Number(line.split(" ")[3]) || 0), 0);
  return { url, sent, stop: () => proc.kill() };
}

for (const plain of [true, false]) {
  const sentFirst = [], sentAll = [], firstMs = [];
  for (let i = 0; i < coldLoads; i++) {
    const server = await startServer(plain);
    const cold = await launchBrowser({ width: 390, height: 844 });
    try {
      await cold.session.navigate(server.url);
      firstMs.push(await cold.session.waitFor("window.ludo && window.ludo.firstFrameMs", 60000, "the first frame"));
      sentFirst.push(server.sent());
      await cold.session.waitFor("window.ludo.offlineReady", 60000, "the service worker's copy");
      await sleep(1000);
      sentAll.push(server.sent());
    } finally {
      await cold.close();
      server.stop();
    }
  }
  const toFirst = median(sentFirst), all = median(sentAll);
  console.log(`cold load through web_serve.py${plain ? " --plain" : ""}, median of ${coldLoads}: ${kb(toFirst)} to the ` +
              `first frame (${median(firstMs).toFixed(0)} ms; all: ${firstMs.map((x) => x.toFixed(0)).join(" ")}), ` +
              `${kb(all - toFirst)} more for the offline copy, ${kb(all)} in all`);
}

const site = await serveFolder(webBuild);
const url = site.url + "app/";
const browser = await launchBrowser({ width: 390, height: 844, lifetimeMs: 600000 });
try {
  const firsts = [];
  for (let i = 0; i < loads; i++) {
    const page = i === 0 ? browser.session : await browser.reopen("about:blank");
    await page.navigate(url);
    firsts.push(await page.waitFor("window.ludo && window.ludo.firstFrameMs", 60000, "the first frame"));
  }
  console.log(`time to first frame: median ${median(firsts).toFixed(0)} ms over ${loads} loads ` +
              `(first, with an empty cache: ${firsts[0].toFixed(0)} ms; all: ${firsts.map((x) => x.toFixed(0)).join(" ")})`);

  const page = browser.session;
  await page.waitFor("window.ludo.ready", 30000, "the console");

  const lines = readFileSync(join(here, "../../tests/web/to-computer-match.txt"), "utf8").split("\n")
    .map((l) => l.trim()).filter((l) => l && !l.startsWith("#"));
  for (const line of lines) {
    const a = await page.command(line);
    if (!a.ok) throw new Error(`"${line}": ${JSON.stringify(a)}`);
  }
  await sleep(2000);  // the match's opening
  // the frame callback, timed by emscripten's own hooks around each main-loop call; a call
  // that stepped the world is told apart (an idle screen lets most calls pass untouched)
  await page.evaluate(`(() => {
    window.frameTimes = []; window.callTimes = []; let t0 = 0, stepped = false;
    Module.preMainLoop = () => { t0 = performance.now(); stepped = false; };
    Module.ludoFrameStepped = () => { stepped = true; };
    Module.postMainLoop = () => {
      const t = performance.now() - t0;
      window.callTimes.push(t);
      if (stepped) window.frameTimes.push(t);
    };
  })()`);
  // the player rolls whenever the dice is there: the board keeps moving
  const until = Date.now() + frames * 100;
  while ((await page.evaluate("window.frameTimes.length")) < frames && Date.now() < until) {
    const dice = await page.command("find PlayerDice");
    if (dice.ok) await page.command(`tap "${dice.result.path || dice.result}"`);
    await sleep(300);
  }
  const times = await page.evaluate("window.frameTimes"), calls = await page.evaluate("window.callTimes");
  console.log(`frame CPU on a computer match: median ${median(times).toFixed(2)} ms, ` +
              `90th percentile ${quantile(times, 0.9).toFixed(2)} ms over ${times.length} stepped frames ` +
              `(${calls.length} calls from the browser in all, median ${median(calls).toFixed(2)} ms)`);

  // the still main menu: a returning player, nothing touched
  await page.navigate(url);
  await page.waitFor("window.ludo && window.ludo.ready && window.ludo.firstFrameMs", 60000, "the game");
  for (const line of ["pref set LanguageSelection 1", "pref set FirstTime 1", "pref set Is_Update 1",
                      "pref set userID idle string", "load 0", "frames 2"]) await page.command(line);
  if ((await page.command('snapshot "Canvas/LogIn Panel"')).result?.active)
    await page.command('tap "Canvas/LogIn Panel/PlayAsGuest"');
  await sleep(3000);  // the menu's opening animations
  await page.evaluate(`(() => { window.idleCalls = 0; window.idleSteps = 0;
    Module.preMainLoop = () => { window.idleCalls++; };
    Module.ludoFrameStepped = () => { window.idleSteps++; }; })()`);
  const before = chromiumProcesses(browser.pid), t0 = Date.now();
  await sleep(idleSeconds * 1000);
  const after = chromiumProcesses(browser.pid), seconds = (Date.now() - t0) / 1000;
  const share = (type) => {
    let ticks = 0;
    for (const [pid, p] of after) if (p.type === type) ticks += p.ticks - (before.get(pid)?.ticks ?? p.ticks);
    return (100 * ticks / CLOCK_TICKS / seconds).toFixed(1);
  };
  const idleCalls = await page.evaluate("window.idleCalls"), idleSteps = await page.evaluate("window.idleSteps");
  console.log(`idle CPU on the still main menu over ${seconds.toFixed(1)} s: renderer ${share("renderer")}% of a core, ` +
              `GPU process ${share("gpu-process")}%; ${(idleCalls / seconds).toFixed(1)} frame callbacks and ` +
              `${(idleSteps / seconds).toFixed(1)} world steps a second`);
} finally {
  await browser.close();
  await site.close();
}
