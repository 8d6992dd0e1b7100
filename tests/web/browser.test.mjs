// The browser build played in the system's headless chromium (software WebGL 2), driven through the
// DevTools protocol, from a server on 127.0.0.1. Each test opens the page in a fresh browser profile
// and fails on an uncaught error, a console error or a WebGL error.
//
//   make test-web            (builds build/web first)
//   cd tests/web && node --test browser.test.mjs
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// Generous bounds on a loaded machine: a condition is waited for, never a fixed time.
const LONG = 90000;

let server;
let base;
let browser;

before(async () => {
  server = spawn('python3', [path.join(root, 'scripts', 'serve-web'), '--bind', '127.0.0.1', '--port', '0',
                             '--dir', path.join(root, 'build', 'web')], {stdio: ['ignore', 'pipe', 'inherit']});
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const m = /serving on (\d+)/.exec(text);
      if (m)
        resolve(Number(m[1]));
    });
    server.on('exit', code => reject(new Error(`scripts/serve-web ended (${code}): is build/web built?`)));
  });
  base = `http://127.0.0.1:${port}/`;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Sound waits for a gesture, as in a browser of one's own (headless would let it start at once).
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
           '--autoplay-policy=user-gesture-required'],
  });
});

after(async () => {
  if (browser)
    await browser.close();
  if (server)
    server.kill();
});

// A page of the game in a fresh profile (its own storage), with its console watched.
async function open(t, {width = 540, height = 960, scale = 1, query = '', context} = {}) {
  const ownContext = !context;
  context = context || await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [], lines = [];
  page.on('console', m => {
    const text = m.text();
    lines.push(text);
    if (m.type() === 'error' || /WebGL|GL_INVALID|GL ERROR/i.test(text))
      problems.push(`console ${m.type()}: ${text}`);
  });
  page.on('pageerror', e => problems.push(`uncaught: ${e.message}`));
  // The WebGL context the game makes, to ask it for errors.
  await page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
      const context = get.call(this, kind, attributes);
      if (kind === 'webgl2' && context)
        window.__gl = context;
      return context;
    };
  });
  await page.setViewport({width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: true});
  const cdp = await page.createCDPSession();
  const game = {
    page, cdp, context, problems, lines,
    state: () => page.evaluate(() => Module.gameState()),
    async waitFor(predicate, what, arg) {
      try {
        await page.waitForFunction(predicate, {timeout: LONG, polling: 100}, arg);
      } catch (e) {
        const state = await page.evaluate(() => window.Module && Module.calledRun ? Module.gameState() : null)
          .catch(() => null);
        throw new Error(`waited ${LONG / 1000} s for ${what}; the game was at ${JSON.stringify(state)}; ` +
                        `console problems: ${JSON.stringify(problems)}`);
      }
    },
    async goto(q = query) {
      await page.goto(base + q);
      await this.waitFor(() => window.Module && Module.calledRun && Module.gameState().scene !== undefined,
                         'the game to start');
    },
    button: async name => {
      const state = await game.state();
      return state.buttons.find(b => b.name === name);
    },
    // Touches at canvas pixels (the page's pixels divided by the pixel ratio).
    async touch(type, points) {
      const ratio = await page.evaluate(() => document.getElementById('canvas').width /
                                              document.getElementById('canvas').getBoundingClientRect().width);
      await cdp.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: points.map(p => ({x: p.x / ratio, y: p.y / ratio, id: p.id || 0, radiusX: 1, radiusY: 1})),
      });
    },
    // settle: wait for the game to take the tap in (not when it sends the page to the background).
    async tap(x, y, settle = true) {
      await this.touch('touchStart', [{x, y}]);
      await this.frames(2);
      await this.touch('touchEnd', []);
      if (settle)
        await this.frames(2);
    },
    // Taps a button once it is up and its middle stays where it is (a panel may still be sliding in; a
    // pulsing button grows and shrinks about its middle).
    async tapButton(name, settle = true) {
      await this.waitFor(n => Module.gameState().buttons.some(b => b.name === n && b.interactable),
                         `the ${name} button`, name);
      const same = (a, b) => a && b && Math.abs(a.x + a.width / 2 - b.x - b.width / 2) < 0.5 &&
                             Math.abs(a.y + a.height / 2 - b.y - b.height / 2) < 0.5;
      let b = await this.button(name);
      for (const deadline = Date.now() + LONG; Date.now() < deadline;) {
        await this.frames(3);
        const now = await this.button(name);
        if (same(b, now))
          break;
        b = now;
      }
      assert.ok(b, `the ${name} button went away`);
      await this.tap(b.x + b.width / 2, b.y + b.height / 2, settle);
    },
    // Waits until the game has drawn n more frames.
    async frames(n) {
      const start = (await this.state()).frame;
      await this.waitFor(s => Module.gameState().frame >= s, `${n} frames`, start + n);
    },
    // Fails the test on what the console showed and on a WebGL error the context holds.
    async check() {
      const glError = await page.evaluate(() => window.__gl ? window.__gl.getError() : -1);
      assert.equal(glError, 0, 'the WebGL context reports an error (or was never made)');
      assert.deepEqual(problems, [], 'the browser console showed problems');
    },
    async close() {
      await page.close();
      if (ownContext)
        await context.close();
    },
  };
  t.after(() => game.close().catch(() => {}));
  await game.goto();
  return game;
}

// What the page shows: a grid of colours sampled from a screenshot of the canvas.
async function pixels(game) {
  const png = await game.page.screenshot({encoding: 'base64'});
  return game.page.evaluate(async data => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const image = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const {data: rgba, width, height} = g.getImageData(0, 0, image.width, image.height);
    const columns = 48, rows = 80, grid = [];
    const colours = new Set();
    let lit = 0;
    for (let r = 0; r < rows; ++r)
      for (let c = 0; c < columns; ++c) {
        const x = Math.floor((c + 0.5) * width / columns), y = Math.floor((r + 0.5) * height / rows);
        const i = (y * width + x) * 4;
        grid.push([rgba[i], rgba[i + 1], rgba[i + 2]]);
        colours.add((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
        if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 60)
          lit++;
      }
    return {grid, colours: colours.size, lit: lit / (columns * rows), width, height};
  }, png);
}

// The share of grid cells whose colour moved by more than a little.
function changed(a, b) {
  let moved = 0;
  for (let i = 0; i < a.grid.length; ++i) {
    const [r1, g1, b1] = a.grid[i], [r2, g2, b2] = b.grid[i];
    if (Math.abs(r1 - r2) + Math.abs(g1 - g2) + Math.abs(b1 - b2) > 24)
      moved++;
  }
  return moved / a.grid.length;
}

async function toMenu(game) {
  await game.waitFor(() => Module.gameState().scene === 1 &&
                           Module.gameState().buttons.some(b => b.name === 'PlayButton'), 'the main menu');
}

// The first run asks about notifications over the menu; either answer closes the question.
async function answerNotifications(game) {
  await game.waitFor(() => Module.gameState().buttons.some(b => b.name === 'DontAllow'), 'the notification question');
  await game.tapButton('DontAllow');
  await game.waitFor(() => !Module.gameState().buttons.some(b => b.name === 'DontAllow'), 'the question to close');
}

async function toRace(game) {
  await toMenu(game);
  await answerNotifications(game);
  await game.tapButton('PlayButton');
  await game.waitFor(() => Module.gameState().running === true, 'the race to start after its countdown');
}

function overlapArea(a, b) {
  const w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Every button shown is inside the canvas and overlaps no other.
function assertLaidOut(state, where) {
  const shown = state.buttons;
  assert.ok(shown.length > 0, `${where}: no buttons on screen`);
  for (const b of shown) {
    assert.ok(b.width > 8 && b.height > 8, `${where}: ${b.name} is ${b.width}x${b.height}`);
    assert.ok(b.x >= -0.5 && b.y >= -0.5 && b.x + b.width <= state.width + 0.5 && b.y + b.height <= state.height + 0.5,
              `${where}: ${b.name} at ${JSON.stringify(b)} leaves the ${state.width}x${state.height} canvas`);
  }
  for (let i = 0; i < shown.length; ++i)
    for (let j = i + 1; j < shown.length; ++j)
      assert.ok(overlapArea(shown[i], shown[j]) < 1,
                `${where}: ${shown[i].name} and ${shown[j].name} overlap: ${JSON.stringify([shown[i], shown[j]])}`);
}

describe('the game in a browser', () => {
  test('the main menu is drawn', async t => {
    const game = await open(t);
    await toMenu(game);
    await game.frames(10);
    const shot = await pixels(game);
    assert.ok(shot.colours >= 20, `the menu shows only ${shot.colours} colours: blank?`);
    assert.ok(shot.lit > 0.5, `only ${(shot.lit * 100).toFixed(0)}% of the menu is lit: black?`);
    await game.check();
  });

  test('PLAY tapped with a finger starts a race that moves', async t => {
    const game = await open(t);
    await toRace(game);
    const first = await game.state();
    const before = await pixels(game);
    await game.frames(45);
    const later = await game.state();
    const after = await pixels(game);
    assert.equal(later.sceneName, 'GreenPlanet');
    assert.ok(later.player.z > first.player.z + 5, `the rider went from z ${first.player.z} to ${later.player.z}`);
    assert.ok(changed(before, after) > 0.05, 'the race picture did not change as the rider rode');
    await game.check();
  });

  test('a drag steers the rider and a second finger is ignored', async t => {
    const game = await open(t);
    await toRace(game);
    const {width, height} = await game.state();
    const cx = width / 2, cy = height * 0.75;
    const rider = async () => (await game.state()).player;
    // Degrees turned from the heading at the start, positive to the right.
    const start = await rider();
    const turned = p => ((p.heading - start.heading + 540) % 360) - 180;
    const drag = async (id, from, to, others = []) => {
      for (let i = 1; i <= 10; ++i) {
        const x = from + (to - from) * i / 10;
        await game.touch('touchMove', [{x, y: cy, id}, ...others.map(o => o(i))]);
        await game.frames(1);
      }
    };
    // One finger, held and dragged right: the rider turns right and rides to the right.
    await game.touch('touchStart', [{x: cx, y: cy, id: 1}]);
    await drag(1, cx, cx + 150);
    await game.frames(40);
    const right = await rider();
    assert.ok(turned(right) > 3, `a drag right turned the rider by ${turned(right)} degrees`);
    assert.ok(right.x > start.x + 2, `a drag right moved the rider from x ${start.x} to ${right.x}`);
    // A second finger comes down and drags the other way: the rider keeps the first finger's heading.
    await game.touch('touchStart', [{x: cx + 150, y: cy, id: 1}, {x: cx, y: cy - 200, id: 2}]);
    for (let i = 1; i <= 10; ++i) {
      await game.touch('touchMove', [{x: cx + 150, y: cy, id: 1}, {x: cx - i * 25, y: cy - 200, id: 2}]);
      await game.frames(1);
    }
    await game.touch('touchEnd', [{x: cx + 150, y: cy, id: 1}]);
    await game.frames(10);
    // (The ground the bicycle rides on tilts it a little as it goes, which moves the heading read back
    // by a degree or two; the second finger's drag alone would turn it by tens of degrees.)
    const kept = await rider();
    assert.ok(Math.abs(turned(kept) - turned(right)) < 6,
              `the second finger turned the rider from ${turned(right)} to ${turned(kept)} degrees`);
    // The first finger, still down, drags left past where it started: the rider turns left.
    await drag(1, cx + 150, cx - 150);
    await game.frames(10);
    const left = await rider();
    await game.touch('touchEnd', []);
    assert.ok(turned(left) < -3, `a drag left turned the rider by ${turned(left)} degrees`);
    await game.check();
  });

  test('coins earned are kept across a reload and a closed tab', async t => {
    const context = await browser.createBrowserContext();
    t.after(() => context.close().catch(() => {}));
    const game = await open(t, {context, query: '?ads.adLength=1&ads.loadLatency=0.1'});
    await toMenu(game);
    await answerNotifications(game);
    assert.equal((await game.state()).coins, 0);
    await game.tapButton('Get10Coins');
    // The stand-in ad: its close button shows at its end.
    await game.waitFor(() => Module.gameState().buttons.some(b => /close/i.test(b.name + b.label) && b.interactable),
                       'the ad\'s close button');
    const close = (await game.state()).buttons.find(b => /close/i.test(b.name + b.label));
    await game.tap(close.x + close.width / 2, close.y + close.height / 2);
    await game.waitFor(() => Module.gameState().coins === 10, 'the ten coins');
    await game.waitFor(() => Module.storeSynced > 0 && !Module.storeSyncing(), 'the store to reach storage');
    await game.check();
    // The analytics events went to the console and to analytics.jsonl beside the store.
    const events = game.lines.filter(l => l.startsWith('Analytics: {'));
    assert.ok(events.length > 0, 'no analytics line reached the console');
    const analytics = () => Module.FS.readFile('/store/downhill/analytics.jsonl', {encoding: 'utf8'}).trim().split('\n');
    const written = await game.page.evaluate(analytics);
    assert.equal(written.length, events.length);

    await game.page.reload();
    await game.waitFor(() => window.Module && Module.calledRun && Module.gameState().scene === 1, 'the menu again');
    assert.equal((await game.state()).coins, 10, 'the coins were lost on reload');
    const kept = await game.page.evaluate(analytics);
    assert.deepEqual(kept.slice(0, written.length), written, 'the analytics lines were not kept in storage');
    await game.check();
    await game.page.close();

    const again = await open(t, {context});
    await toMenu(again);
    assert.equal((await again.state()).coins, 10, 'the coins were lost with the closed tab');
    await again.check();
  });

  for (const [name, width, height] of [['20:9 portrait', 432, 960], ['16:9 landscape', 1280, 720]]) {
    test(`the buttons fit a ${name} screen`, async t => {
      const game = await open(t, {width, height});
      await toMenu(game);
      await answerNotifications(game);
      await game.frames(5);
      const menu = await game.state();
      assert.equal(menu.width, width);
      assert.equal(menu.height, height);
      assertLaidOut(menu, `${name} menu`);
      await game.tapButton('PlayButton');
      await game.waitFor(() => Module.gameState().running === true, 'the race');
      assertLaidOut(await game.state(), `${name} race`);
      await game.check();
    });
  }

  test('the canvas follows a resize at the pixel ratio, capped at 2', async t => {
    const game = await open(t, {width: 360, height: 780, scale: 3});
    await toMenu(game);
    await game.frames(3);
    let state = await game.state();
    assert.deepEqual([state.width, state.height], [720, 1560]);
    await game.page.setViewport({width: 780, height: 360, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await game.waitFor(() => Module.gameState().width === 780 && Module.gameState().height === 360,
                       'the game to follow the turned screen');
    state = await game.state();
    assertLaidOut(state, 'turned menu');
    await game.check();
  });

  test('a damaged store is moved aside and a fresh one started, once', async t => {
    const context = await browser.createBrowserContext();
    t.after(() => context.close().catch(() => {}));
    const game = await open(t, {context});
    await toMenu(game);
    await answerNotifications(game);
    await game.waitFor(() => Module.storeSynced > 0 && !Module.storeSyncing(), 'the store to reach storage');
    // Every page past the file's header overwritten, and copied to storage as the game would.
    const damaged = await game.page.evaluate(() => {
      const path = '/store/downhill/prefs.sqlite';
      const bytes = Module.FS.readFile(path);
      for (let i = 100; i < bytes.length; ++i)
        bytes[i] = 0x5a;
      Module.FS.writeFile(path, bytes);
      Module.syncStore();
      return Array.from(bytes.slice(0, 200));
    });
    await game.waitFor(() => !Module.storeSyncing(), 'the damaged file to reach storage');
    await game.page.close();

    const again = await open(t, {context});
    await toMenu(again);
    assert.equal((await again.state()).coins, 0);
    const said = again.lines.filter(l => /Preferences: .*prefs\.sqlite/.test(l));
    assert.equal(said.length, 1, `the store's trouble was told ${said.length} times: ${JSON.stringify(said)}`);
    assert.match(said[0], /moved it aside as .*prefs\.sqlite\.corrupt-.* and started a fresh store/);
    // The damaged file is kept as it was, under its new name.
    const aside = await again.page.evaluate(() => {
      const name = Module.FS.readdir('/store/downhill').find(n => /^prefs\.sqlite\.corrupt-[^-]*(-\d+)?$/.test(n) ||
                                                                     /^prefs\.sqlite\.corrupt-/.test(n) && !/-(wal|journal)$/.test(n));
      return name ? Array.from(Module.FS.readFile('/store/downhill/' + name).slice(0, 200)) : null;
    });
    assert.deepEqual(aside, damaged, 'the damaged file was not kept aside as it was');
    // Nothing is reported once the game runs on: a tap still works and saves.
    await again.tapButton('SettingsButton');
    await again.frames(5);
    assert.equal(again.lines.filter(l => /Preferences: /.test(l)).length, 1);
    await again.check();
  });

  test('links open in a new tab, http(s) addresses only', async t => {
    const game = await open(t, {query: `?links.termsAndConditions=${encodeURIComponent(base + 'terms')}` +
                                       `&links.privacyPolicy=${encodeURIComponent('file:///etc/hostname')}`});
    await toMenu(game);
    await answerNotifications(game);
    const opened = [];
    const watch = target => opened.push(target.url());
    browser.on('targetcreated', watch);
    t.after(() => browser.off('targetcreated', watch));
    await game.tapButton('SettingsButton');
    await game.tapButton('Privacy');
    const log = () => Module.FS.readFile('/store/downhill/downhill.log', {encoding: 'utf8'});
    await game.waitFor(() => /Web link refused: "file:\/\/\/etc\/hostname"/.test(
      Module.FS.readFile('/store/downhill/downhill.log', {encoding: 'utf8'})), 'the refused link in the log');
    assert.deepEqual(opened, [], 'a file: address was opened');
    // The new tab sends the game's page to the background, where it draws no frames.
    await game.tapButton('Terms', false);
    for (const deadline = Date.now() + LONG; !opened.includes(base + 'terms') && Date.now() < deadline;)
      await new Promise(resolve => setTimeout(resolve, 50));
    assert.deepEqual(opened, [base + 'terms'], 'the terms page did not open in a tab of its own');
    // Back on the game's tab it goes on where it was.
    await game.page.bringToFront();
    await game.frames(5);
    assert.match(await game.page.evaluate(log), /Web link: http:\/\/127\.0\.0\.1:\d+\/terms/);
    await game.check();
  });

  test('sound starts with the first tap', async t => {
    const game = await open(t);
    await toMenu(game);
    await game.waitFor(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audio &&
                             Module.SDL2.audio.scriptProcessorNode, 'the game\'s sound output');
    // Headless chromium lets sound start without a gesture; a phone's browser holds it until one, as
    // this suspended context stands for.
    await game.page.evaluate(() => Module.SDL2.audioContext.suspend());
    await game.waitFor(() => Module.SDL2.audioContext.state === 'suspended', 'the sound to be held');
    await answerNotifications(game);
    await game.waitFor(() => Module.SDL2.audioContext.state === 'running', 'the sound to start after the tap');
    await game.check();
  });

  test('a browser without WebGL 2 is told so on the page', async t => {
    const context = await browser.createBrowserContext();
    t.after(() => context.close().catch(() => {}));
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
        return kind === 'webgl2' ? null : get.call(this, kind, attributes);
      };
    });
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(base);
    await page.waitForFunction(() => /cannot show the game in this browser/.test(
      document.getElementById('status').textContent), {timeout: LONG, polling: 100});
    assert.deepEqual(errors, []);
    // It did not fall back to playing on its own.
    assert.equal(await page.evaluate(() => Module.frameWork.length), 0);
  });

  test('the menu\'s panels and all ten planets draw without an error', async t => {
    const game = await open(t);
    await toMenu(game);
    await answerNotifications(game);
    for (const [open, close] of [['RosterButton', 'CloseRoster'], ['RewardsButton', 'CloseChests']]) {
      await game.tapButton(open);
      await game.tapButton(close);
      await game.waitFor(n => !Module.gameState().buttons.some(b => b.name === n), `${close} to go`, close);
    }
    await game.check();
    for (let scene = 2; scene <= 11; ++scene) {
      await game.goto(`?scene=${scene}&seed=1`);
      await game.waitFor(n => Module.gameState().scene === n && Module.gameState().player &&
                              Module.gameState().frame > 30, `planet ${scene} to ride`, scene);
      const shot = await pixels(game);
      assert.ok(shot.colours >= 20 && shot.lit > 0.5, `planet ${scene} shows a blank picture`);
      await game.check();
    }
  });

  test('?legacy opens the glider game', async t => {
    const game = await open(t, {query: '?legacy'});
    await game.waitFor(() => Module.gameState().frame > 30, 'the glider game\'s first frames');
    const state = await game.state();
    assert.notEqual(state.sceneName, 'MainMenu');
    const shot = await pixels(game);
    assert.ok(shot.colours >= 10 && shot.lit > 0.3, 'the glider game shows a blank page');
    await game.check();
  });
});
