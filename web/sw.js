// The page's service worker: keeps the page, the program and its data for playing offline, and serves them
// with the headers that isolate the page from other origins (the game's threads need that), for hosts that
// cannot send those headers themselves.
'use strict';

// Replaced by the build with a digest of the files, so that a new build is fetched once and then kept.
const VERSION = '@MUMBO_WEB_VERSION@';
const CACHE = 'mumbo-' + VERSION;
const FILES = [
  './', 'index.html', 'page.js', 'mumbo.js', 'mumbo.wasm', 'mumbo.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('mumbo-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === 'opaque') return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

// Our own files come from the cache first, so a second visit plays without the network; anything else
// goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok && FILES.some((f) => new URL(f, self.registration.scope).href === request.url.split('?')[0])) {
        cache.put(request, response.clone());
      }
      return response;
    })).then(isolated)));
});
