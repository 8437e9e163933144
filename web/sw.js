// Keeps the page's files so that the game starts with no network after the
// first visit. The page itself comes from the network while it answers well,
// so that a new version shows at once; every other file's name changes with its
// bytes, or the list below does, which makes the browser install this anew.
// web/site.js writes the list and the version.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = `morvane-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // From the browser's cache where it has them: the page has just fetched them.
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('morvane-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // An error answer (a rebuild under way, a server that is failing) starts
    // the kept page as no answer does; the next good answer updates it.
    const kept = (answer) => caches.open(CACHE).then((c) => c.match('./')).then((hit) => hit || answer || Response.error());
    event.respondWith(fetch(request).then((answer) => (answer.status >= 400 ? kept(answer) : answer), () => kept()));
    return;
  }
  event.respondWith(caches.open(CACHE).then((c) => c.match(request)).then((hit) => hit || fetch(request)));
});
