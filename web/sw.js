// Keeps this build of the game for playing without a network. scripts/build-web writes the
// build's own name in place of the marker, so a new build gets a cache of its own.
'use strict';
const BUILD = 'starlance-@BUILD_ID@';
const FILES = ['./', 'index.html', 'starlance.js', 'starlance.wasm', 'starlance.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  // Each file is asked of the server: a copy the browser holds is used only when the server
  // says it is current ("no-cache"), so a new build is never filled with an old build's files
  // from the browser's own cache, nor downloaded twice.
  event.waitUntil(caches.open(BUILD).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

// Complete and in charge: the older builds' copies go.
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
