// Keeps this build of the game for playing without a network. scripts/build-web writes the
// build's own name in place of the marker, so a new build replaces the old copy.
'use strict';
const BUILD = 'starlance-@BUILD_ID@';
const FILES = ['./', 'index.html', 'starlance.js', 'starlance.wasm', 'starlance.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  // The page has just fetched these; the browser's own cache usually answers.
  event.waitUntil(caches.open(BUILD).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('starlance-') && n !== BUILD)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept copy first, the network for anything else.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(BUILD).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
