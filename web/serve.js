#!/usr/bin/env node
// Serves the built page for local play: only the page's own files at the top
// of the folder, only on this machine. Usage: node web/serve.js [DIR] [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ico': 'image/x-icon',
};

// Starts the server; resolves to { server, port, sent } where sent counts the
// body bytes sent per file name.
function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const sent = {};
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '') || 'index.html';
    } catch {
      res.writeHead(400).end();
      return;
    }
    const type = types[path.extname(name)];
    // One plain file name: no folders, so nothing beside the page is reachable.
    if (req.method !== 'GET' || !type || name.includes('/') || name.includes('\\') || name.startsWith('.')) {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(path.join(root, name), (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      sent[name] = (sent[name] || 0) + body.length;
      res.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-cache' });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, port: server.address().port, sent }));
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2] || path.join(__dirname, '..', 'build-web');
  const port = Number(process.argv[3] || 8014);
  serve(dir, port).then(({ port: p }) => console.log(`Morvane: http://127.0.0.1:${p}/ (Ctrl-C stops)`));
}
