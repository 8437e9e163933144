#!/usr/bin/env node
// Serves the built page for local play, on this machine only, with send (the
// Express project's file sender: ranges, If-Range, the conditional requests
// and their 304s as HTTP has them): the Brotli or gzip copy the build made
// when the browser takes it (chosen by negotiator, q values included), long
// caching for the files whose names carry their content's hash, and the
// headers that make the page cross-origin isolated.
// Usage: node web/serve.js [SITE_DIR] [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const mime = require('mime-types');
const Negotiator = require('negotiator');
const send = require('send');

// A name with a content hash (morvane.0123456789abcdef.wasm) never changes its bytes.
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;
// Requests one connection may have waiting behind the one being answered.
const queuedPerConnection = 16;

// Only plain regular files at the top of the folder are the page: never a
// link (it may lead out of the folder), a pipe (reading it would block) or a
// dot file. send follows links, so this is checked first on every request.
const regularFile = (file) => {
  try {
    return fs.lstatSync(file).isFile();
  } catch {
    return false;
  }
};
const present = (file) => {
  try {
    fs.lstatSync(file);
    return true;
  } catch {
    return false;
  }
};
function servable(root, name) {
  if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name) || !regularFile(path.join(root, name))) return false;
  return ['br', 'gz'].every((e) => !present(path.join(root, `${name}.${e}`)) || regularFile(path.join(root, `${name}.${e}`)));
}

// The copy to send: Brotli or gzip where the build made one and the request
// takes it, else the file as it is.
function chooseCopy(req, root, name) {
  const copies = { br: `${name}.br`, gzip: `${name}.gz` };
  const offered = Object.keys(copies).filter((e) => regularFile(path.join(root, copies[e])));
  const encoding = new Negotiator(req).encoding([...offered, 'identity'], { preferred: ['br', 'gzip', 'identity'] });
  return encoding && encoding !== 'identity' ? { file: copies[encoding], encoding } : { file: name, encoding: null };
}

// Starts the server; resolves to { server, port, sent } where sent counts the
// body bytes sent per file name (as stored, so compressed when compressed).
function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const sent = {};
  const answer = (req, res, done) => {
    res.on('close', done);
    // What every answer carries, errors and 304s included.
    res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
    res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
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
    const { file, encoding } = chooseCopy(req, root, name);
    // send reads every ETag, Last-Modified and Cache-Control set here, and keeps them on its 304s.
    res.setHeader('Cache-Control', hashed.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache');
    if (fs.existsSync(path.join(root, `${name}.br`)) || fs.existsSync(path.join(root, `${name}.gz`))) res.setHeader('Vary', 'Accept-Encoding');
    if (encoding) res.setHeader('Content-Encoding', encoding);
    res.setHeader('Content-Type', name.endsWith('.ico') ? 'image/x-icon' : mime.contentType(path.extname(name)) || 'application/octet-stream');
    res.on('finish', () => {
      const length = Number(res.getHeader('Content-Length'));
      if (req.method === 'GET' && res.statusCode === 200 && length) sent[name] = (sent[name] || 0) + length;
    });
    send(req, encodeURIComponent(file), { root, index: false, dotfiles: 'deny', cacheControl: false, etag: true, lastModified: true })
      .on('error', (e) => {
        if (res.headersSent) res.destroy();
        else res.writeHead(e.status || 500).end();
      })
      .pipe(res);
  };
  // A connection's requests are answered one after the other, and the next is
  // started only when the one before is done: node queues pipelined answers
  // but lets each open its file at once, and a client that sends many and
  // never reads would hold a file and its bytes for each.
  const server = http.createServer((req, res) => {
    const socket = req.socket;
    if (!socket.morvaneQueue) {
      socket.morvaneQueue = [];
      socket.once('close', () => { socket.morvaneQueue.length = 0; });
    }
    const queue = socket.morvaneQueue;
    if (queue.length > queuedPerConnection) {
      socket.destroy();
      return;
    }
    const next = () => {
      queue.shift();
      if (queue.length && !socket.destroyed) queue[0]();
    };
    let started = false;
    queue.push(() => {
      if (started) return;
      started = true;
      answer(req, res, next);
    });
    if (queue.length === 1) queue[0]();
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
