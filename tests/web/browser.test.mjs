// The web build played in headless Chromium: the page's arguments drive the game, a frame of
// the canvas is compared with the native build's, autoplay goes past level 3, and the best
// level survives a reload. Run by scripts/web/test (see README).
//
//   PARBOUNCE_WEB_SITE  the site folder (default build/web/site)
//   PARBOUNCE_NATIVE    the native parbounce (default build/test/parbounce)
//   PARBOUNCE_CHROMIUM  the browser (default Debian's chromium)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../scripts/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.PARBOUNCE_WEB_SITE || path.join(root, 'build/web/site');
const nativeGame = process.env.PARBOUNCE_NATIVE || path.join(root, 'build/test/parbounce');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'parbounce-web-'));
const SEED = '7';
const DT = '0.016666667';
// A shot at the first hole: the cursor charges from frame 60 and the ball flies from 75.
const SHOT_INPUT = '# the first hole\n60 press\n75 release\n';
const RUN_TIMEOUT_MS = 240000;

let server;
let baseUrl;
let browser;

function chromiumPath() {
  if (process.env.PARBOUNCE_CHROMIUM) return process.env.PARBOUNCE_CHROMIUM;
  // Debian's /usr/bin/chromium is a shell wrapper; the browser itself is here.
  for (const p of ['/usr/lib/chromium/chromium', '/usr/bin/chromium'])
    if (fs.existsSync(p)) return p;
  throw new Error('Chromium not found: install the Debian package chromium');
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'parbounce.wasm')), `no web build in ${site}: run ./web --build-only`);
  server = await startServer(site, '127.0.0.1', 0);
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
                '--autoplay-policy=no-user-gesture-required', '--disable-dev-shm-usage'];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

function pageUrl({ args = [], input = null, captures = [], renderer = 'webgl' }) {
  const q = new URLSearchParams();
  if (renderer === 'software') q.append('renderer', 'software');
  q.append('args', args.join(' '));
  if (input !== null) q.append('input', input);
  for (const c of captures) q.append('capture', String(c));
  return baseUrl + '?' + q.toString();
}

/// Opens the page and waits until the game has exited and its saved files are stored.
async function play(page, options) {
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(pageUrl(options));
  await page.waitForFunction(
      () => ['exited', 'failed'].includes(window.parbounce.status) && window.parbounce.saved(),
      null, { timeout: RUN_TIMEOUT_MS, polling: 250 });
  const state = await page.evaluate(() => ({
    status: window.parbounce.status, exitStatus: window.parbounce.exitStatus,
    frames: window.parbounce.frames, log: window.parbounce.log, captures: window.parbounce.captures,
  }));
  assert.deepEqual(errors, [], 'errors in the page');
  assert.equal(state.status, 'exited', 'the game failed:\n' + state.log.slice(-20).join('\n'));
  assert.equal(state.exitStatus, 0);
  return state;
}

function readGameFile(page, file) {
  return page.evaluate(p => {
    try { return Array.from(Module.FS.readFile(p)); } catch { return null; }
  }, file).then(bytes => bytes && Buffer.from(bytes));
}

/// The stored best level, read with SQLite from the data folder's files as the page has them.
async function storedBestLevel(page) {
  const dir = fs.mkdtempSync(path.join(scratch, 'store-'));
  for (const name of ['prefs.sqlite3', 'prefs.sqlite3-wal']) {
    const bytes = await readGameFile(page, '/data/' + name);
    if (bytes) fs.writeFileSync(path.join(dir, name), bytes);
  }
  assert.ok(fs.existsSync(path.join(dir, 'prefs.sqlite3')), 'no store in the page\'s data folder');
  const out = execFileSync('python3', ['-c',
    'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); ' +
    'r=c.execute("select value from prefs where key=\'BestLevelScore\'").fetchone(); ' +
    'print(r[0] if r else 0)', path.join(dir, 'prefs.sqlite3')], { encoding: 'utf8' });
  return Number(out.trim());
}

/// Differences of two PNG pictures (data: URLs), measured in the page: the mean channel
/// difference (0-255) and the share of pixels with a channel more than 48 apart.
function compareImages(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    async function pixels(src) {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    }
    const [A, B] = [await pixels(a), await pixels(b)];
    if (A.width !== B.width || A.height !== B.height)
      return { size: [A.width, A.height, B.width, B.height] };
    let sum = 0, far = 0;
    const colours = new Set();
    for (let i = 0; i < A.data.length; i += 4) {
      const d = Math.max(Math.abs(A.data[i] - B.data[i]), Math.abs(A.data[i + 1] - B.data[i + 1]),
                         Math.abs(A.data[i + 2] - B.data[i + 2]));
      sum += d;
      if (d > 48) far++;
      if (colours.size < 5000) colours.add((A.data[i] << 16) | (A.data[i + 1] << 8) | A.data[i + 2]);
    }
    const n = A.width * A.height;
    return { width: A.width, height: A.height, mean: sum / n, far: far / n, colours: colours.size };
  }, [a, b]);
}

function dataUrl(file) {
  return 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
}

// The software renderer draws in the browser what it draws natively, pixel for pixel but for
// rounding; WebGL draws the same pictures with its own edges and filtering.
const SAME = { mean: 0.5, far: 0.0002 };
const ALIKE = { mean: 4.0, far: 0.02 };
const within = (d, limit) => d.mean <= limit.mean && d.far <= limit.far;
const CAPTURED = [90, 200];
let nativeShots = null;

/// The native build's pictures of the scripted frames (made once).
function nativeFrames() {
  if (nativeShots) return nativeShots;
  const inputFile = path.join(scratch, 'shot.input');
  fs.writeFileSync(inputFile, SHOT_INPUT);
  const shots = CAPTURED.map(f => path.join(scratch, `native-${f}.png`));
  execFileSync(nativeGame, ['--headless', '--size', '1280x720', '--seed', SEED, '--dt', DT,
                            '--frames', String(CAPTURED.at(-1)), '--input', inputFile,
                            '--data-dir', path.join(scratch, 'native-data'),
                            ...CAPTURED.flatMap((f, i) => ['--screenshot', `${f}:${shots[i]}`])],
                { stdio: ['ignore', 'ignore', 'pipe'] });
  nativeShots = shots.map(dataUrl);
  return nativeShots;
}

/// Plays the scripted shot in a 1280x720 page and compares its frames with the native ones.
async function compareWithNative(renderer, limit) {
  const native = nativeFrames();
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const state = await play(page, { args: ['--seed', SEED, '--dt', DT, '--frames', String(CAPTURED.at(-1))],
                                   input: SHOT_INPUT, captures: CAPTURED, renderer });
  const results = [];
  for (const [i, f] of CAPTURED.entries()) {
    assert.ok(state.captures[f], `no capture of frame ${f}`);
    fs.writeFileSync(path.join(scratch, `web-${renderer}-${f}.png`),
                     Buffer.from(state.captures[f].split(',')[1], 'base64'));
    const d = await compareImages(page, native[i], state.captures[f]);
    console.log(`${renderer} frame ${f} against the native one: ${JSON.stringify(d)}`);
    assert.equal(d.width, 1280);
    assert.equal(d.height, 720);
    assert.ok(d.colours > 500, `the native frame ${f} is hardly a picture (${d.colours} colours)`);
    assert.ok(within(d, limit), `${renderer} frame ${f} differs from the native one: ${JSON.stringify(d)}`);
    results.push(state.captures[f]);
  }
  await context.close();
  return results;
}

test('scripted input through the page draws the native build\'s frames (software renderer)', async () => {
  const [at90, at200] = await compareWithNative('software', SAME);
  // The measure tells frames apart: the ball has moved between them.
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto('about:blank');
  const other = await compareImages(page, at90, at200);
  console.log(`frame 90 against frame 200: ${JSON.stringify(other)}`);
  assert.ok(!within(other, SAME), `frames 90 and 200 pass as the same: ${JSON.stringify(other)}`);
  await context.close();
});

test('WebGL draws the same course and HUD', async () => {
  await compareWithNative('webgl', ALIKE);
});

test('autoplay goes past level 3 and a reload keeps the best level', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const state = await play(page, { args: ['--autoplay', '--seed', SEED, '--dt', DT, '--frames', '1000',
                                          '--trace', '/tmp/trace.jsonl'] });
  const trace = (await readGameFile(page, '/tmp/trace.jsonl')).toString('utf8');
  const holes = trace.split('\n').filter(l => l.includes('"GameEvent.OnLevelComplete"')).length;
  assert.ok(holes >= 2, `autoplay holed out ${holes} times in 1000 frames:\n` + state.log.slice(-15).join('\n'));
  const best = await storedBestLevel(page);
  assert.ok(best >= 3, `best level ${best} after ${holes} holes`);
  // Nothing the game does in a page fails (sounds, analytics, the autoplayer's own engine).
  const errors = state.log.filter(l => /^\[error\]/.test(l));
  assert.deepEqual(errors.slice(0, 10), [], `${errors.length} errors in the log`);

  // The page loaded again in the same browser profile: the store comes back from IndexedDB.
  const again = await play(page, { args: ['--seed', SEED, '--frames', '30'] });
  assert.ok(!again.log.some(l => /\[error\]|\[warning\].*(store|progress)/i.test(l)),
            again.log.filter(l => /error|warning/.test(l)).join('\n'));
  assert.equal(await storedBestLevel(page), best);
  await context.close();
});

test('a phone-shaped page is filled by the game, a touch shoots, a hidden tab pauses', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(pageUrl({ args: ['--seed', SEED, '--frames', '900', '--trace', '/tmp/trace.jsonl'] }));
  await page.waitForFunction(() => window.parbounce.frames > 60, null, { timeout: RUN_TIMEOUT_MS });
  const size = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
  // The drawing buffer has the device's pixels, the element the whole window.
  assert.deepEqual(await size(), { width: 780, height: 1688, cssWidth: 390, cssHeight: 844 });
  await page.touchscreen.tap(195, 600);
  // Turned to landscape: the game follows the window.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById('canvas').width === 1688, null, { timeout: 10000 });
  assert.deepEqual(await size(), { width: 1688, height: 780, cssWidth: 844, cssHeight: 390 });
  // The tab hidden (as when the phone shows another app) pauses the game; shown, it goes on.
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const times = line => page.evaluate(l => window.parbounce.log.filter(x => x === l).length, line);
  const loggedAgain = async (line, before) => page.waitForFunction(
      ([l, n]) => window.parbounce.log.filter(x => x === l).length > n, [line, before], { timeout: 20000 });
  const paused = await times('[debug] app paused');
  await setHidden(true);
  await loggedAgain('[debug] app paused', paused);
  const resumed = await times('[debug] app resumed');
  await setHidden(false);
  await loggedAgain('[debug] app resumed', resumed);
  await page.waitForFunction(() => ['exited', 'failed'].includes(window.parbounce.status), null,
                             { timeout: RUN_TIMEOUT_MS });
  const trace = (await readGameFile(page, '/tmp/trace.jsonl')).toString('utf8');
  // The tap was a press and a release: the cursor charged and the ball was struck.
  assert.match(trace, /"machine":"Cursor","state":"Power"/);
  assert.match(trace, /"machine":"Ball","state":"Punched"/);
  await context.close();
});

test('a desktop page shows a loading bar that fills, then plays by mouse', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  // Every width the bar takes while the program and its data arrive.
  await page.addInitScript(() => {
    window.loadingWidths = [];
    document.addEventListener('DOMContentLoaded', () => {
      const fill = document.getElementById('fill');
      new MutationObserver(() => window.loadingWidths.push(parseFloat(fill.style.width)))
          .observe(fill, { attributes: true, attributeFilter: ['style'] });
    });
  });
  await page.goto(pageUrl({ args: ['--seed', SEED, '--frames', '600', '--trace', '/tmp/trace.jsonl'] }));
  await page.waitForFunction(() => window.parbounce.frames > 60, null, { timeout: RUN_TIMEOUT_MS });
  const widths = await page.evaluate(() => window.loadingWidths);
  assert.ok(widths.some(w => w > 0 && w < 100), `the bar never stood between empty and full: ${widths}`);
  assert.equal(widths.at(-1), 100);
  for (let i = 1; i < widths.length; ++i) assert.ok(widths[i] >= widths[i - 1], `the bar went back: ${widths}`);
  // Gone once the game draws.
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none');

  // A held click charges the shot and its release strikes the ball.
  await page.mouse.move(640, 420);
  await page.mouse.down();
  const held = await page.evaluate(() => window.parbounce.frames);
  await page.waitForFunction(n => window.parbounce.frames > n + 15, held, { timeout: 20000 });
  await page.mouse.up();
  await page.waitForFunction(() => ['exited', 'failed'].includes(window.parbounce.status), null,
                             { timeout: RUN_TIMEOUT_MS });
  assert.equal(await page.evaluate(() => window.parbounce.exitStatus), 0);
  const trace = (await readGameFile(page, '/tmp/trace.jsonl')).toString('utf8');
  assert.match(trace, /"machine":"Cursor","state":"Power"/);
  assert.match(trace, /"machine":"Ball","state":"Punched"/);
  await context.close();
});

test('the HTTP client goes through the browser: answers, caps, timeouts, CORS', async () => {
  const probeDir = path.join(path.dirname(site), 'probe');
  assert.ok(fs.existsSync(path.join(probeDir, 'parbounce-http-probe.wasm')), `no probe in ${probeDir}`);
  const timers = new Set();
  const routes = {
    '/hello': (req, res) => res.writeHead(200, { 'Content-Type': 'text/plain' }).end('hello'),
    '/big': (req, res) => res.writeHead(200, { 'Content-Type': 'application/octet-stream',
                                               'Content-Length': 200000 }).end(Buffer.alloc(200000, 65)),
    '/missing': (req, res) => res.writeHead(404, { 'Content-Type': 'text/plain' }).end('no such thing'),
    '/redirect': (req, res) => res.writeHead(302, { Location: '/hello' }).end(),
    '/slow': (req, res) => { const t = setTimeout(() => res.end('late'), 4000); timers.add(t); },
    '/echo': (req, res) => {
      let body = '';
      req.on('data', c => { body += c; });
      req.on('end', () => res.writeHead(200, { 'Content-Type': 'application/json' })
                             .end(JSON.stringify({ method: req.method, type: req.headers['content-type'], body })));
    },
  };
  const probeServer = await startServer(probeDir, '127.0.0.1', 0, routes);
  // Another origin: one answer allows the page (CORS), the other does not.
  const other = await startServer(scratch, '127.0.0.1', 0, {
    '/open': (req, res) => res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' }).end('open'),
    '/closed': (req, res) => res.writeHead(200, { 'Content-Type': 'text/plain' }).end('closed'),
  });
  const origin = `http://127.0.0.1:${probeServer.address().port}`;
  const elsewhere = `http://127.0.0.1:${other.address().port}`;
  const requests = [
    `hello ${origin}/hello`, `big ${origin}/big 1000`, `missing ${origin}/missing`,
    `redirect ${origin}/redirect`, `slow ${origin}/slow 65536 500`, `echo ${origin}/echo 65536 15000 post`,
    `open ${elsewhere}/open`, `closed ${elsewhere}/closed`,
  ];
  const context = await browser.newContext();
  const page = await context.newPage();
  try {
    const q = new URLSearchParams();
    for (const r of requests) q.append('args', r);
    await page.goto(`${origin}/probe.html?${q}`);
    await page.waitForFunction(() => window.probe.exitStatus !== null, null, { timeout: 60000 });
    const lines = await page.evaluate(() => window.probe.lines);
    const got = Object.fromEntries(lines.map(l => [l.split(' ')[0], l]));
    console.log(lines.join('\n'));
    assert.match(got.hello, /result=ok status=200 bytes=5 type=text\/plain body=hello$/);
    assert.match(got.big, /result=too large/);
    assert.match(got.missing, /result=http error status=404 bytes=13 .*body=no such thing$/);
    assert.match(got.redirect, /result=ok status=200 bytes=5 .*body=hello$/);
    assert.match(got.slow, /result=timeout status=0/);
    // (the probe prints the first 64 bytes of a body)
    assert.match(got.echo, /result=ok status=200 bytes=66 type=application\/json body=\{"method":"POST","type":"application\/json","body":"\{\\"probe\\":1\}/);
    assert.match(got.open, /result=ok status=200 bytes=4 .*body=open$/);
    assert.match(got.closed, /result=network error status=0 bytes=0/);
  } finally {
    for (const t of timers) clearTimeout(t);
    await context.close();
    probeServer.closeAllConnections?.();
    probeServer.close();
    other.close();
  }
});
