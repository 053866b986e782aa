// SPDX-License-Identifier: MIT
// Keeps the page's own files, so that it works with no network after the
// first visit. The build writes in the files it put beside this one, and
// their digest into the cache's name: a new version of any file makes a new
// cache, and the old one goes.
'use strict';

const CACHE = 'kabo-@SITE_DIGEST@';
const FILES = ['./', @SITE_FILES@];

// A new cache is filled from the network, never from the browser's HTTP
// cache: a host that sends no Cache-Control would otherwise give the old
// files again under the new name. The old cache goes once the new one is
// whole (addAll takes all files or none, and activation comes after).
self.addEventListener('install', (event) => {
  const fresh = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's files from the cache, the rest (nothing, today) from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
