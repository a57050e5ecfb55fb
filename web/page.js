// The page around the game: checks what the browser can do, keeps the data folder in the browser's
// storage, shows the download's progress, and tells the game when the page is hidden.
'use strict';

const page = {
  canvas: document.getElementById('canvas'),
  dataDir: '/data',
  assetDir: '/assets',
  params: new URLSearchParams(location.search),
};

function show(id, text) {
  const el = document.getElementById(id);
  if (text !== undefined) el.textContent = text;
  el.hidden = false;
}

function hide(id) {
  document.getElementById(id).hidden = true;
}

// The game stops here: the loading bar goes, the reason stays on screen.
function stop(text) {
  hide('loading');
  show('message', text);
}

function hasWebGL() {
  try {
    const probe = document.createElement('canvas');
    return !!(probe.getContext('webgl') || probe.getContext('experimental-webgl'));
  } catch (e) {
    return false;
  }
}

// Threads need a page isolated from other origins. A server that cannot send the headers for it gets them
// from our service worker, which takes over on the second load: reload once, and only once.
function needsIsolation() {
  if (self.crossOriginIsolated) return false;
  if (!('serviceWorker' in navigator) || sessionStorage.getItem('mumbo-isolating')) {
    stop('This browser cannot run the game here: the page is not served cross-origin isolated ' +
         '(see the README for the headers to set).');
    return true;
  }
  sessionStorage.setItem('mumbo-isolating', '1');
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(() => location.reload(),
    (e) => stop('The page could not install its service worker: ' + e));
  return true;
}

// The data folder lives in IndexedDB: read before the game starts, written back whenever the game says it
// committed something, and when the page is hidden or left. One write-back at a time; one more if asked
// meanwhile. A write-back that meets a file the game is replacing just then is tried again shortly.
const storage = {syncing: false, again: false, failures: 0};

function writeBack() {
  if (storage.syncing) {
    storage.again = true;
    return;
  }
  storage.syncing = true;
  FS.syncfs(false, (err) => {
    storage.syncing = false;
    if (err) {
      if (++storage.failures === 3) console.warn('mumbo: the data folder could not be written to the browser\'s storage:', err);
      if (storage.failures < 3) setTimeout(writeBack, 500);
      return;
    }
    storage.failures = 0;
    if (storage.again) {
      storage.again = false;
      writeBack();
    }
  });
}

function mountData() {
  const {ENV} = Module;
  ENV.MUMBO_DATA_DIR = page.dataDir;
  ENV.MUMBO_ASSET_DIR = page.assetDir;
  if (!page.webgl) ENV.SDL_RENDER_DRIVER = 'software';
  FS.mkdir(page.dataDir);
  FS.mount(FS.filesystems.IDBFS, {}, page.dataDir);
  Module.addRunDependency('mumbo-data');
  FS.syncfs(true, (err) => {
    if (err) console.warn('mumbo: the saved data could not be read from the browser\'s storage:', err);
    Module.removeRunDependency('mumbo-data');
  });
}

function showProgress(text) {
  const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
  if (m) document.getElementById('progress').style.width = (100 * m[1] / m[2]).toFixed(1) + '%';
  if (text) document.getElementById('status').textContent = text.replace(/\s*\(.*\)$/, '…');
}

// The first tap: full screen where the browser allows it, and sound (browsers start audio only after a
// gesture). After the page was hidden the music comes back with the next tap, not by itself.
const sound = {muted: false};

function audioContext() {
  return Module.SDL2 && Module.SDL2.audioContext;
}

function onTap() {
  if (!page.triedFullscreen && !page.params.has('windowed')) {
    page.triedFullscreen = true;
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) root.requestFullscreen().catch(() => {});
  }
  const ctx = audioContext();
  if (ctx && ctx.state === 'suspended') ctx.resume();
  sound.muted = false;
}

function onHidden() {
  const ctx = audioContext();
  if (ctx && ctx.state === 'running') ctx.suspend();
  sound.muted = true;
  if (Module._mumbo_page_hidden && page.running) Module._mumbo_page_hidden();
  writeBack();
}

function downloadLastRun(event) {
  if (event) event.preventDefault();
  let text;
  try {
    text = FS.readFile(page.dataDir + '/last-run.txt');
  } catch (e) {
    alert('No run has been recorded yet.');
    return;
  }
  const url = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
  const a = document.createElement('a');
  a.href = url;
  a.download = 'last-run.txt';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// The link stays out of the way: shown beside the game on a wide screen, or with ?tools.
function placeLastRunLink() {
  const spare = window.innerWidth - page.canvas.getBoundingClientRect().width;
  document.getElementById('last-run').hidden = !(page.params.has('tools') || spare > 160);
}

function start() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    stop('This browser cannot run the game: it has no WebAssembly. A current browser plays it.');
    return;
  }
  if (needsIsolation()) return;
  page.webgl = hasWebGL();
  if (!page.webgl) show('notice', 'WebGL is not available: the game draws without it, more slowly.');

  window.Module = {
    canvas: page.canvas,
    arguments: page.params.getAll('arg'),
    // Tests start the game themselves (callMain) after they have put files in place.
    noInitialRun: page.params.has('wait'),
    preRun: [mountData],
    setStatus: showProgress,
    onRuntimeInitialized() {
      hide('loading');
      page.running = true;
    },
    onAbort(what) {
      stop('The game stopped: ' + what);
    },
    mumboWriteBack: writeBack,
    mumboFirstFrame() {
      page.firstFrame = performance.now();
    },
  };
  page.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('pointerdown', onTap, true);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') onHidden();
  });
  window.addEventListener('pagehide', onHidden);
  document.getElementById('last-run').addEventListener('click', downloadLastRun);
  window.addEventListener('resize', placeLastRunLink);
  placeLastRunLink();

  const script = document.createElement('script');
  script.src = 'mumbo.js';
  script.onerror = () => stop('The game could not be downloaded. Check the connection and reload.');
  document.body.appendChild(script);

  if ('serviceWorker' in navigator && !page.params.has('nosw')) navigator.serviceWorker.register('sw.js').catch(() => {});
}

window.mumbo = {page, storage, writeBack, downloadLastRun, sound};
start();
