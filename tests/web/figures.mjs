// The browser build's figures, printed as one line each: what the page costs to fetch (gzip, as
// scripts/serve-web sends it), how long it takes from opening to an interactive menu, the frame times
// the page measures over 600 race frames after the countdown on the green planet at 540x960, and the
// memory the page used. Not a test: the figures go beside the desktop build's in one batch.
//
//   make bench-web      (or: cd tests/web && node figures.mjs [runs] [--uncapped])
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const runs = Number(process.argv[2] || 3);
// --uncapped: frames as fast as the browser makes them (no display refresh), as a desktop window under
// Xvfb runs, so that the two frame times compare.
const uncapped = process.argv.includes('--uncapped');
const LONG = 120000;

function stats(list) {
  const sorted = [...list].sort((a, b) => a - b);
  const at = p => sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
  return {median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1], count: sorted.length};
}
const ms = s => `median ${s.median.toFixed(2)} ms, p95 ${s.p95.toFixed(2)} ms, worst ${s.worst.toFixed(2)} ms (${s.count} frames)`;

function peakKb(pid) {
  try {
    const m = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}
function children(pid) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry))
      continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid)
        found.push(Number(entry), ...children(Number(entry)));
    } catch {
      // gone meanwhile
    }
  }
  return found;
}
function processKind(pid) {
  try {
    const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    const m = /--type=([a-z-]+)/.exec(cmd);
    return m ? m[1] : 'browser';
  } catch {
    return '?';
  }
}

const server = spawn('python3', [path.join(root, 'scripts', 'serve-web'), '--bind', '127.0.0.1', '--port', '0',
                                 '--dir', path.join(root, 'build', 'web')], {stdio: ['ignore', 'pipe', 'inherit']});
const port = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', c => {
    text += c;
    const m = /serving on (\d+)/.exec(text);
    if (m)
      resolve(Number(m[1]));
  });
  server.on('exit', code => reject(new Error(`scripts/serve-web ended (${code})`)));
});
const base = `http://127.0.0.1:${port}/`;

try {
  const opens = [], work = [], intervals = [], heaps = [], transfers = [], peaks = [];
  for (let run = 0; run < runs; ++run) {
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
             ...(uncapped ? ['--disable-gpu-vsync', '--disable-frame-rate-limit'] : [])],
    });
    const page = await browser.newPage();
    await page.setViewport({width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    let bytes = 0;
    cdp.on('Network.loadingFinished', e => { bytes += e.encodedDataLength; });
    const wait = (f, arg) => page.waitForFunction(f, {timeout: LONG, polling: 'raf'}, arg);

    // Opening to a menu that takes a tap: the PLAY button is up and a frame was drawn with it.
    await page.goto(base + '?seed=1');
    await wait(() => window.Module && Module.calledRun && Module.gameState().buttons.some(b => b.name === 'PlayButton'));
    const shownAt = await page.evaluate(() => Module.gameState().frame);
    await wait(f => Module.gameState().frame > f, shownAt);
    opens.push(await page.evaluate(() => performance.now()));
    transfers.push(bytes);

    // The green planet, straight from the page parameter, without input: 600 frames after the countdown.
    await page.goto(base + '?scene=2&seed=1');
    await wait(() => window.Module && Module.calledRun && Module.gameState().running === true);
    const sample = await page.evaluate(() => new Promise(resolve => {
      const from = Module.frameWork.length, ticks = [];
      function tick(t) {
        ticks.push(t);
        if (Module.frameWork.length - from >= 600 && ticks.length > 600)
          resolve({work: Module.frameWork.slice(from, from + 600),
                   intervals: ticks.slice(1, 601).map((v, i) => v - ticks[i]),
                   heap: Module.HEAP8 ? Module.HEAP8.length : 0});
        else
          requestAnimationFrame(tick);
      }
      requestAnimationFrame(tick);
    }));
    work.push(...sample.work);
    intervals.push(...sample.intervals);
    heaps.push(sample.heap);
    const browserPid = browser.process().pid;
    const kinds = {};
    for (const pid of [browserPid, ...children(browserPid)]) {
      const kind = processKind(pid);
      kinds[kind] = Math.max(kinds[kind] || 0, peakKb(pid));
    }
    peaks.push(kinds);
    await browser.close();
  }

  const files = fs.readdirSync(path.join(root, 'build', 'web'));
  const zlib = await import('node:zlib');
  let gz = 0, raw = 0;
  for (const f of files) {
    const body = fs.readFileSync(path.join(root, 'build', 'web', f));
    raw += body.length;
    gz += zlib.gzipSync(body, {level: 6}).length;
  }
  const mb = n => (n / 1048576).toFixed(2) + ' MB';
  console.log(`transfer: ${mb(gz)} gzip (${mb(raw)} uncompressed) in ${files.length} files; ` +
              `the browser received ${transfers.map(mb).join(', ')}`);
  console.log(`open to interactive menu: ${opens.map(t => (t / 1000).toFixed(2) + ' s').join(', ')}`);
  console.log(`race frame work (the page's measure of each frame's game work): ${ms(stats(work))}`);
  console.log(`race frame interval (the browser's animation frames${uncapped ? ', uncapped' : ''}): ${ms(stats(intervals))}`);
  console.log(`wasm heap: ${heaps.map(mb).join(', ')}`);
  console.log(`peak resident memory per chromium process kind (kB): ${peaks.map(p => JSON.stringify(p)).join(' ')}`);
} finally {
  server.kill();
}
