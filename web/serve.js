#!/usr/bin/env node
// Serves the built page for local play, on this machine only, with sirv:
// the Brotli or gzip copy the build made when the browser takes it, long
// caching for the files whose names carry their content's hash, and the
// headers that make the page cross-origin isolated.
// Usage: node web/serve.js [SITE_DIR] [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const sirv = require('sirv');

// A name with a content hash (morvane.0123456789abcdef.wasm) never changes its bytes.
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;

// Only plain regular files at the top of the folder are the page: never a
// link (it may lead out of the folder), a pipe (reading it would block) or a
// dot file. sirv follows links, so this is checked first on every request.
function servable(root, name) {
  if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name)) return false;
  for (const file of [name, `${name}.br`, `${name}.gz`]) {
    let st;
    try {
      st = fs.lstatSync(path.join(root, file));
    } catch {
      if (file === name) return false;
      continue;
    }
    if (!st.isFile()) return false;
  }
  return true;
}

// Starts the server; resolves to { server, port, sent } where sent counts the
// body bytes sent per file name (as stored, so compressed when compressed).
function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const sent = {};
  // dev: look each file up when asked, so that a rebuild is served without a
  // restart (sirv's other mode lists the folder once, following links).
  const files = sirv(root, {
    dev: true,
    etag: true,
    gzip: true,
    brotli: true,
    extensions: [],
    setHeaders(res, pathname) {
      res.setHeader('Cache-Control', hashed.test(pathname) ? 'public, max-age=31536000, immutable' : 'no-cache');
      // Cross-origin isolated: the game's loop then waits to a fraction of a
      // millisecond (Atomics.waitAsync) instead of finishing each wait on the clock.
      res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
      res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
      if (pathname.endsWith('.ico')) res.setHeader('Content-Type', 'image/x-icon');
    },
  });
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).slice(1) || 'index.html';
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (!servable(root, name)) {
      res.writeHead(404).end();
      return;
    }
    req.url = `/${name}`;
    res.on('finish', () => {
      const length = Number(res.getHeader('Content-Length'));
      if (req.method === 'GET' && res.statusCode === 200 && length) sent[name] = (sent[name] || 0) + length;
    });
    files(req, res, () => res.writeHead(404).end());
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, port: server.address().port, sent }));
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2] || path.join(__dirname, '..', 'build-web', 'site');
  const port = Number(process.argv[3] || 8014);
  serve(dir, port).then(({ port: p }) => console.log(`Morvane: http://127.0.0.1:${p}/ (Ctrl-C stops)`));
}
