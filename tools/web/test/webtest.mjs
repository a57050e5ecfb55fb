// The web build's test: Debian's chromium, headless, driven through the DevTools protocol, opens the built
// page as a 540x960 touch phone, with WebGL and without, and checks what a player and the native game would
// see. Run by tools/web/test.sh:
//     node webtest.mjs --page DIR --native MUMBO --out DIR [--chromium PATH]
// Prints one line a check, the figures of the run, and "N passed, N failed"; exits 1 on a failure.
// MUMBO_WEB_NODE_MODULES names the npm folder (tools/web/bootstrap.sh's environment sets it).
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';

// The DevTools-protocol driver comes from the bootstrap's npm folder (tools/web/npm), outside the tree.
const require = createRequire(path.join(process.env.MUMBO_WEB_NODE_MODULES || '', 'index.js'));
const {chromium} = require('playwright-core');

const options = parseArguments(process.argv.slice(2));
const results = [];
const figures = {};

function parseArguments(argv) {
  const o = {chromium: process.env.MUMBO_CHROMIUM || findOnPath('chromium')};
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const need of ['page', 'native', 'out']) {
    if (!o[need]) throw new Error(`webtest: --${need} is missing`);
  }
  if (!o.chromium) throw new Error('webtest: no chromium on PATH (apt-get install chromium) and MUMBO_CHROMIUM unset');
  return o;
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, name);
    if (fs.existsSync(file)) return file;
  }
  return null;
}

function check(name, ok, detail = '') {
  results.push({name, ok: !!ok});
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return !!ok;
}

// ---- the page's server and the browser ----

async function startServer(dir) {
  const ready = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mumbo-serve-')), 'port');
  const here = path.dirname(new URL(import.meta.url).pathname);
  const server = spawn('python3', [path.join(here, '..', 'serve.py'), dir, '--port', '0', '--ready', ready],
                       {stdio: ['ignore', 'ignore', 'inherit']});
  for (let i = 0; i < 100 && !fs.existsSync(ready); i++) await sleep(50);
  if (!fs.existsSync(ready)) throw new Error('webtest: the page server did not start');
  return {server, url: `http://127.0.0.1:${fs.readFileSync(ready, 'utf8').trim()}/`};
}

async function launch({webgl}) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  // The software GPU carries WebGL when there is no real one, as on a machine without a graphics card.
  args.push(...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-3d-apis']));
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses to start as root without
  return chromium.launch({executablePath: options.chromium, args, headless: true});
}

// A phone: 540x960 CSS pixels, touch, one device pixel a CSS pixel (so reference pixels are page pixels).
async function phone(browser) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, hasTouch: true, isMobile: true,
                                            deviceScaleFactor: 1, acceptDownloads: true});
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') page.problems.push('console error: ' + m.text());
  });
  return {context, page};
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.mumbo && mumbo.page.firstFrame !== undefined, null, {timeout: 30000});
  return page.evaluate(() => mumbo.page.firstFrame);
}

// The running game's state dump (the same JSON as --dump-state).
async function state(page) {
  return page.evaluate(() => {
    if (!Module.ccall('mumbo_dump_state', 'number', ['string'], ['/tmp/state.json'])) return null;
    return JSON.parse(FS.readFile('/tmp/state.json', {encoding: 'utf8'}));
  });
}

async function frameFigures(page) {
  const text = await page.evaluate(() => Module.ccall('mumbo_frame_figures', 'string', [], []));
  const [frames, workMs, slowestMs] = text.split(' ').map(Number);
  return {frames, workMs, slowestMs};
}

async function waitFor(page, what, test, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    last = await state(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`webtest: timed out waiting for ${what} (scene ${last?.scene?.name})`);
}

const object = (s, p) => s.objects.find((o) => o.path === p);
const textOf = (s, p) => object(s, p)?.components.find((c) => c.type === 'Text')?.fields.text;

// Pixel figures of a screenshot, worked out in the page's own 2D canvas.
async function pictureFigures(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const share = (x0, y0, x1, y1, test) => {
      const d = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (test(d[i], d[i + 1], d[i + 2])) n++;
      return n / (d.length / 4);
    };
    const all = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < all.length; i += 4) colours.add((all[i] >> 4) << 8 | (all[i + 1] >> 4) << 4 | all[i + 2] >> 4);
    return {
      colours: colours.size,
      // The title's letters are white with a dark outline, across the top; the ball is red, in the middle.
      titleWhite: share(40, 90, 500, 200, (r, g, b) => r > 230 && g > 230 && b > 230),
      ballRed: share(170, 330, 370, 530, (r, g, b) => r > 180 && g < 120 && b < 140),
    };
  }, png.toString('base64'));
}

// ---- the native game, for the same input ----

function runNative(args) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'mumbo-native-'));
  const dump = path.join(data, 'state.json');
  const run = spawnSync(options.native, ['--headless', '--data-dir', path.join(data, 'data'), '--dump-state', dump, ...args],
                        {env: {...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy'}, encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`webtest: the native game failed (${run.status}): ${run.stderr}`);
  return JSON.parse(fs.readFileSync(dump, 'utf8'));
}

// What a session's outcome is: the points, the play count and every stored value, and where the ball is.
function outcome(s) {
  return {
    scene: s.scene.name, frame: s.frame, points: s.classWide['PointCalculation.TotalPoints'],
    endlessPoints: s.classWide['PointCalculation.TotalPointsEndless'], playCount: s.prefs.Level ?? 0,
    prefs: s.prefs, ball: object(s, 'Ball')?.position,
  };
}

function differences(a, b, where = '') {
  if (typeof a !== 'object' || a === null || typeof b !== 'object' || b === null) {
    return a === b ? [] : [`${where || 'value'}: ${JSON.stringify(a)} / ${JSON.stringify(b)}`];
  }
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].flatMap((k) => differences(a[k], b[k], where ? `${where}.${k}` : k));
}

// A scripted session: from the intro, a tap in the lobby, then a tap a second until the first level is done.
const kSeed = 7;
const kFrames = 3000;
const kScript = ['4.0 tap', ...Array.from({length: 46}, (_, i) => `${(5 + i).toFixed(1)} tap`)].join('\n') + '\n';

async function scriptedInPage(page, url, args) {
  await page.goto(url + '?wait&nosw');
  await page.waitForFunction(() => window.mumbo && mumbo.page.running, null, {timeout: 30000});
  return page.evaluate(({script, args}) => {
    FS.mkdir('/session');
    FS.writeFile('/session/input.txt', script);
    const code = Module.callMain(['--headless', '--data-dir', '/session/data', '--dump-state', '/session/state.json',
                                  '--input', '/session/input.txt', ...args]);
    return {code, dump: JSON.parse(FS.readFile('/session/state.json', {encoding: 'utf8'}))};
  }, {script: kScript, args});
}

// ---- the checks ----

async function playOnPhone(browser, url) {
  const {context, page} = await phone(browser);
  const firstFrame = await open(page, url);
  figures.firstFrameMs = Math.round(firstFrame);

  await sleep(1000);  // the intro's title has come in, and it is still the intro
  const title = await page.screenshot();
  fs.writeFileSync(path.join(options.out, 'title.png'), title);
  const picture = await pictureFigures(page, title);
  check('the title draws (its letters, the ball, many colours)',
        picture.colours > 50 && picture.titleWhite > 0.05 && picture.ballRed > 0.15, JSON.stringify(picture));

  await waitFor(page, 'the lobby to be ready', (s) => s.scene.name === '1_Lobby' && object(s, 'Canvas/TapToContinue')?.activeInHierarchy, 20000);
  await page.touchscreen.tap(270, 700);
  let s = await waitFor(page, 'the game scene', (s) => s.scene.name === '2_Game');
  check('a tap in the lobby starts level 0', textOf(s, 'Interface/Title') === 'LEVEL 0', `title "${textOf(s, 'Interface/Title')}"`);

  await page.touchscreen.tap(270, 480);  // arms the ball
  const armed = object(await state(page), 'Ball').position[1];
  await sleep(700);
  const fallen = object(await state(page), 'Ball').position[1];
  check('the ball falls once a touch arms it', fallen < armed - 0.5, `y ${armed.toFixed(2)} -> ${fallen.toFixed(2)}`);
  await page.touchscreen.tap(270, 480);
  const heights = [];
  for (let i = 0; i < 8; i++) {
    heights.push(object(await state(page), 'Ball').position[1]);
    await sleep(30);
  }
  check('a touch makes the ball hop', heights.some((y, i) => i > 0 && y > heights[i - 1] + 0.01),
        heights.map((y) => y.toFixed(2)).join(' '));

  const before = await frameFigures(page);
  const started = Date.now();
  for (let i = 0; i < 5; i++) {
    await sleep(900);
    await page.touchscreen.tap(270, 480);
  }
  figures.level0 = perFrame(before, await frameFigures(page), Date.now() - started);

  // Hidden (another tab, the screen off): the run pauses as on a focus loss, and what is stored is written.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  await page.evaluate(() => {
    delete document.visibilityState;
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  s = await waitFor(page, 'the pause', (s) => s.timeScale === 0, 5000).catch(() => null);
  check('a hidden page pauses the run', s && s.timeScale === 0, s ? `time scale ${s.timeScale}` : 'still running');

  // What changed in the frames before the pause took hold is written behind, within a second (the
  // store's write-behind), and then written back to the browser's storage: wait for both before reading
  // what the game holds, so that the reload is compared with what the game had written by then.
  await sleep(1300);
  const quiet = () => page.waitForFunction(() => !mumbo.storage.syncing && !mumbo.storage.again, null,
                                           {timeout: 10000});
  await quiet();
  await sleep(300);
  await quiet();
  const session = await state(page);
  const recording = await downloadLastRun(page);
  await replayNatively(recording, session);

  const kept = await page.evaluate(() => Array.from(FS.readFile('/data/playerInfo.dat')));
  await page.reload();
  await page.waitForFunction(() => window.mumbo && mumbo.page.firstFrame !== undefined, null, {timeout: 30000});
  const again = await state(page);
  const keptAgain = await page.evaluate(() => Array.from(FS.readFile('/data/playerInfo.dat')));
  const prefsLost = differences(session.prefs, again.prefs);
  check('the saves survive a reload (stored values and the save file)',
        prefsLost.length === 0 && JSON.stringify(kept) === JSON.stringify(keptAgain), prefsLost.join(', '));

  // Offline: the service worker has the page, the program and its data.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 10000}).catch(() => {});
  await context.setOffline(true);
  const offline = await open(page, url).then((ms) => ms, () => null);
  check('a second visit plays without the network', offline !== null, offline !== null ? `first frame ${Math.round(offline)} ms` : '');
  figures.firstFrameCachedMs = offline !== null ? Math.round(offline) : null;
  await context.setOffline(false);

  check('no page error and no console error', page.problems.length === 0, page.problems.slice(0, 3).join(' | '));
  await context.close();
}

function perFrame(before, after, elapsedMs) {
  const frames = after.frames - before.frames;
  return {fps: +(1000 * frames / elapsedMs).toFixed(1), workMsPerFrame: +((after.workMs - before.workMs) / frames).toFixed(2),
          slowestMs: +after.slowestMs.toFixed(1)};
}

async function downloadLastRun(page) {
  await page.evaluate(() => { document.getElementById('last-run').hidden = false; });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#last-run')]);
  const file = path.join(options.out, 'last-run.txt');
  await download.saveAs(file);
  check('the page gives the last run to download', fs.readFileSync(file, 'utf8').startsWith('# A recorded session'));
  return file;
}

// The browser's frames are the screen's, not a fixed 1/60 s: the replay plays the same input at the same
// moments in 1/60 s frames, so small differences of timing may show.
async function replayNatively(recording, session) {
  const frames = Math.round(session.unscaledTime * 60);
  const native = outcome(runNative(['--input', recording, '--frames', String(frames)]));
  const browser = outcome(session);
  figures.replay = {browser: {points: browser.points, playCount: browser.playCount},
                    native: {points: native.points, playCount: native.playCount}};
  check('a run recorded in the browser plays natively to the same play count', native.playCount === browser.playCount,
        `points ${browser.points} in the browser, ${native.points} natively`);
}

async function scriptedSession(browser, url) {
  const {context, page} = await phone(browser);
  const started = Date.now();
  const web = await scriptedInPage(page, url, ['--seed', String(kSeed), '--frames', String(kFrames)]);
  figures.scriptedSessionWebMs = Date.now() - started;
  const script = path.join(options.out, 'session-input.txt');
  fs.writeFileSync(script, kScript);
  const native = runNative(['--seed', String(kSeed), '--frames', String(kFrames), '--input', script]);
  const a = outcome(web.dump);
  const b = outcome(native);
  const parted = differences(a, b);
  check('a scripted session ends as natively (points, play count, stored values, the ball)',
        web.code === 0 && parted.length === 0, parted.length ? parted.join(', ') : `points ${a.points}, play count ${a.playCount}`);
  check('no page error and no console error in the scripted session', page.problems.length === 0, page.problems.slice(0, 3).join(' | '));
  await context.close();
}

async function endlessFigures(browser, url, key) {
  const {context, page} = await phone(browser);
  await open(page, url + '?arg=--scene&arg=3_ModeSelect&nosw');
  await page.touchscreen.tap(270, 610);  // Endless
  const s = await waitFor(page, 'the endless game', (s) => s.scene.name === '2_Game');
  await page.touchscreen.tap(270, 480);
  const before = await frameFigures(page);
  const started = Date.now();
  for (let i = 0; i < 5; i++) {
    await sleep(900);
    await page.touchscreen.tap(270, 480);
  }
  figures[key] = perFrame(before, await frameFigures(page), Date.now() - started);
  check(`endless mode plays (${key})`, s.prefs.GameType === 1, `game type ${s.prefs.GameType}`);
  check(`no page error and no console error (${key})`, page.problems.length === 0, page.problems.slice(0, 3).join(' | '));
  await context.close();
}

async function withoutWebGL(url) {
  const browser = await launch({webgl: false});
  try {
    const {context, page} = await phone(browser);
    figures.softwareFirstFrameMs = Math.round(await open(page, url + '?nosw'));
    const notice = await page.evaluate(() => !document.getElementById('notice').hidden && document.getElementById('notice').textContent);
    check('without WebGL the page says so and draws in software', notice && notice.includes('WebGL'), notice || 'no notice');
    const shot = await page.screenshot();
    fs.writeFileSync(path.join(options.out, 'title-software.png'), shot);
    const picture = await pictureFigures(page, shot);
    check('without WebGL the title draws', picture.colours > 50 && picture.titleWhite > 0.05 && picture.ballRed > 0.15,
          JSON.stringify(picture));
    check('no page error and no console error without WebGL', page.problems.length === 0, page.problems.slice(0, 3).join(' | '));
    await context.close();
    await endlessFigures(browser, url, 'endlessSoftware');
  } finally {
    await browser.close();
  }
}

async function main() {
  fs.mkdirSync(options.out, {recursive: true});
  const {server, url} = await startServer(options.page);
  try {
    const browser = await launch({webgl: true});
    try {
      await playOnPhone(browser, url);
      await scriptedSession(browser, url);
      await endlessFigures(browser, url, 'endless');
    } finally {
      await browser.close();
    }
    await withoutWebGL(url);
  } catch (e) {
    check('the web test ran to its end', false, e.message);
  } finally {
    server.kill();
  }
  fs.writeFileSync(path.join(options.out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('figures: ' + JSON.stringify(figures));
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
