// The browser build's size and speed, measured in Debian's headless Chromium:
//   node bench/web/web_bench.mjs build/web [LOADS] [FRAMES]
// - download size: the page's files as served, and gzip -9 of each (what a
//   server compressing its answers sends);
// - time to the first frame: page time from navigation to the game's first
//   painted frame, over LOADS fresh loads (a new tab, the same cache), median;
// - frame CPU on a computer match: the time the page spends in the game's
//   frame callback (event handling, the world's step, drawing calls), over
//   FRAMES frames, median and 90th percentile.
// Never run by the test command: the numbers depend on the machine.
import { readFileSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder, launchBrowser, sleep } from "../../tests/web/cdp.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [webBuild, loadsArg, framesArg] = process.argv.slice(2);
if (!webBuild) {
  console.error("usage: node bench/web/web_bench.mjs WEB_BUILD [LOADS] [FRAMES]");
  process.exit(2);
}
const loads = Number(loadsArg || 7), frames = Number(framesArg || 600);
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
} finally {
  await browser.close();
  await site.close();
}
