// The server as `make serve-web` runs it, in a folder that also holds a link
// out of it and a named pipe: its answers to odd requests, and its memory
// under many slow readers.
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const { test, before, after } = require('node:test');
const { check, fmt } = require('../lib/check.js');
const { site } = require('../lib/config.js');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let work;
let child;
let port;
let wasm;
before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-serve-'));
  fs.cpSync(site, work, { recursive: true });
  fs.symlinkSync('/etc/hostname', path.join(work, 'outside.html'));
  execFileSync('mkfifo', [path.join(work, 'pipe.js')]);
  wasm = fs.readdirSync(work).find((n) => /^morvane\.[0-9a-f]{16}\.wasm$/.test(n));
  port = await new Promise((r) => { const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => r(p)); }); });
  child = spawn(process.execPath, [path.join(__dirname, '..', '..', 'serve.js'), work, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((r) => child.stdout.once('data', r));
});
after(() => {
  if (child) child.kill();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

const ask = (method, p, headers = {}) => new Promise((resolve) => {
  const req = http.request({ host: '127.0.0.1', port, method, path: p, headers }, (res) => {
    let n = 0;
    res.on('data', (b) => { n += b.length; });
    res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, bytes: n }));
  });
  req.setTimeout(3000, () => { req.destroy(); resolve({ status: 'no answer in 3 s' }); });
  req.on('error', (e) => resolve({ status: e.code }));
  req.end();
});

test('server', async (t) => {
  const cases = [
    { what: 'a NUL in the path', method: 'GET', path: '/a%00.html', status: 404 },
    { what: 'a link out of the folder', method: 'GET', path: '/outside.html', status: 404 },
    { what: 'a named pipe', method: 'GET', path: '/pipe.js', status: 404 },
    { what: 'a dot dot', method: 'GET', path: '/..%2f..%2fetc%2fhostname', status: 404 },
    { what: 'HEAD /', method: 'HEAD', path: '/', status: 200, header: ['content-type', /^text\/html/] },
    { what: 'POST /', method: 'POST', path: '/', status: 405, header: ['allow', /^GET, HEAD$/] },
    { what: 'DELETE of the program', method: 'DELETE', path: `/${wasm}`, status: 405 },
    { what: 'the page, taking Brotli', method: 'GET', path: '/', headers: { 'accept-encoding': 'gzip, br' }, status: 200,
      header: ['content-encoding', /^br$/], cache: /no-cache/ },
    { what: 'the page, cross-origin isolated', method: 'GET', path: '/', status: 200,
      header: ['cross-origin-opener-policy', /^same-origin$/], also: ['cross-origin-embedder-policy', /^require-corp$/] },
    { what: 'the program, taking gzip', method: 'GET', path: `/${wasm}`, headers: { 'accept-encoding': 'gzip' }, status: 200,
      header: ['content-encoding', /^gzip$/], cache: /max-age=31536000.*immutable/ },
    { what: 'the program, plain', method: 'GET', path: `/${wasm}`, status: 200, header: ['content-type', /^application\/wasm/] },
  ];
  for (const c of cases) {
    const r = await ask(c.method, c.path, c.headers);
    const afterwards = await ask('GET', '/');
    const headerOk = [c.header, c.also].every((h) => !h || h[1].test(r.headers && r.headers[h[0]] || ''));
    const cacheOk = !c.cache || c.cache.test(r.headers && r.headers['cache-control'] || '');
    await check(t, `server: ${c.what} gets ${c.status}, and the server goes on`, r.status === c.status && headerOk && cacheOk &&
      afterwards.status === 200 && (c.method !== 'HEAD' || r.bytes === 0),
      `${r.status}${[c.header, c.also].filter(Boolean).map((h) => `, ${h[0]} ${r.headers && r.headers[h[0]]}`).join('')}, then ${afterwards.status}`);
  }
});

// HTTP's ranges, conditions and encodings, each against the page (or the
// program) as stored: `expect` maps a header to the pattern it must match,
// or to null where it must be absent; `bytes` is the body's length.
test('server: ranges, conditions and encodings', async (t) => {
  const page = fs.readFileSync(path.join(work, 'index.html'));
  const size = page.length;
  const plain = await ask('GET', '/index.html');
  const tag = plain.headers.etag;
  const modified = plain.headers['last-modified'];
  const later = new Date(Date.now() + 86400e3).toUTCString();
  const brTag = (await ask('GET', '/index.html', { 'accept-encoding': 'br' })).headers.etag;
  const brSize = fs.statSync(path.join(work, 'index.html.br')).size;
  const isolated = { 'cross-origin-opener-policy': /^same-origin$/, 'cross-origin-embedder-policy': /^require-corp$/ };
  const kept = { etag: /./, 'cache-control': /^no-cache$/, vary: /accept-encoding/i, ...isolated };
  const cases = [
    { what: 'a range whose start is past its end', headers: { range: 'bytes=5-2' }, status: 416, expect: isolated },
    { what: 'a range past the end of the file', headers: { range: `bytes=${size + 10}-` }, status: 416 },
    { what: 'the last 10 bytes', headers: { range: 'bytes=-10' }, status: 206, bytes: 10,
      expect: { 'content-range': new RegExp(`^bytes ${size - 10}-${size - 1}/${size}$`), ...isolated } },
    { what: 'the first byte', headers: { range: 'bytes=0-0' }, status: 206, bytes: 1, expect: { 'content-range': new RegExp(`^bytes 0-0/${size}$`) } },
    { what: 'a unit that is not bytes', headers: { range: 'pages=1-2' }, status: 200, bytes: size, expect: { 'content-range': null } },
    { what: 'If-Range with a stale tag', headers: { range: 'bytes=0-9', 'if-range': '"stale"' }, status: 200, bytes: size },
    { what: 'If-Range with the current tag', headers: { range: 'bytes=0-9', 'if-range': tag }, status: 206, bytes: 10 },
    { what: 'Brotli refused with q=0', headers: { 'accept-encoding': 'br;q=0, gzip' }, status: 200, expect: { 'content-encoding': /^gzip$/ } },
    { what: 'every encoding refused but identity', headers: { 'accept-encoding': 'br;q=0, gzip;q=0' }, status: 200, bytes: size,
      expect: { 'content-encoding': null } },
    { what: 'the Brotli copy by its name, no Accept-Encoding', path: '/index.html.br', status: 200, bytes: brSize,
      expect: { 'content-encoding': null } },
    { what: 'If-None-Match with the tag', headers: { 'if-none-match': tag }, status: 304, bytes: 0, expect: kept },
    { what: 'If-None-Match with a list holding the tag', headers: { 'if-none-match': `"other", ${tag}` }, status: 304, expect: kept },
    { what: 'If-None-Match *', headers: { 'if-none-match': '*' }, status: 304, expect: kept },
    { what: 'If-None-Match with another tag', headers: { 'if-none-match': '"other"' }, status: 200, bytes: size },
    { what: 'If-None-Match with the Brotli tag, taking Brotli', headers: { 'if-none-match': brTag, 'accept-encoding': 'br' }, status: 304,
      expect: kept },
    { what: 'If-Modified-Since the file was written', headers: { 'if-modified-since': modified }, status: 304, expect: kept },
    { what: 'If-Modified-Since a day ahead', headers: { 'if-modified-since': later }, status: 304 },
    { what: 'If-Modified-Since long ago', headers: { 'if-modified-since': 'Thu, 01 Jan 1970 00:00:00 GMT' }, status: 200, bytes: size },
    { what: 'a range of the Brotli copy', headers: { range: 'bytes=0-9', 'accept-encoding': 'br' }, status: 206, bytes: 10,
      expect: { 'content-encoding': /^br$/, 'content-range': new RegExp(`^bytes 0-9/${brSize}$`) } },
    { what: 'the program, conditionally', path: `/${wasm}`, headers: { 'if-none-match': '*' }, status: 304,
      expect: { 'cache-control': /max-age=31536000.*immutable/, ...isolated } },
  ];
  for (const c of cases) {
    const r = await ask('GET', c.path || '/index.html', c.headers);
    const afterwards = await ask('GET', '/');
    const wrong = Object.entries(c.expect || {}).filter(([h, want]) => (want === null ? r.headers && h in r.headers : !want.test(r.headers && r.headers[h] || '')));
    const ok = r.status === c.status && (c.bytes === undefined || r.bytes === c.bytes) && !wrong.length && afterwards.status === 200;
    await check(t, `server: ${c.what} gets ${c.status}${c.bytes === undefined ? '' : ` with ${c.bytes} bytes`}`, ok,
      `${r.status}, ${r.bytes} bytes${wrong.map(([h]) => `, ${h} ${r.headers && r.headers[h]}`).join('')}, then ${afterwards.status}`);
  }
});

// One connection that sends many requests at once and never reads: the
// server must not open the file once for each, and must let them all go
// when the client does.
test('server under pipelined requests', async (t) => {
  const fds = () => fs.readdirSync(`/proc/${child.pid}/fd`).length;
  const before = fds();
  let most = before;
  for (const count of [10, 100, 3000]) {
    const s = net.connect(port, '127.0.0.1');
    s.on('error', () => {});
    s.pause();
    s.write(`GET /${wasm} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`.repeat(count));
    for (let i = 0; i < 10; i++) {
      await sleep(50);
      most = Math.max(most, fds());
    }
    s.destroy();
  }
  await sleep(300);
  const left = fds() - before;
  const during = await ask('GET', '/');
  await check(t, 'server: pipelined requests hold a file or two at a time, and none once the client has gone',
    most - before <= 4 && left <= 0 && during.status === 200, `${most - before} more open at most, ${left} left after, then ${during.status}`);
});

// 200 clients that ask for the program and read nothing: the server must
// not hold the file for each of them.
test('server under slow readers', async (t) => {
  const rss = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${child.pid}/status`, 'utf8'))[1]) * 1024;
  const before = rss();
  const sockets = [];
  for (let i = 0; i < 200; i++) {
    const s = net.connect(port, '127.0.0.1');
    s.on('error', () => {});
    s.write(`GET /${wasm} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
    s.pause();
    sockets.push(s);
  }
  // The peak over two seconds of their waiting.
  let peak = before;
  for (let i = 0; i < 20; i++) {
    await sleep(100);
    peak = Math.max(peak, rss());
  }
  const during = await ask('GET', '/');
  // Then they read, slowly, a little each.
  for (let i = 0; i < 10; i++) {
    for (const s of sockets) { s.resume(); s.pause(); }
    await sleep(100);
    peak = Math.max(peak, rss());
  }
  for (const s of sockets) s.destroy();
  const size = fs.statSync(path.join(work, wasm)).size;
  // Holding the file once per client would be 200 times its size.
  await check(t, 'server: memory stays flat while 200 slow clients read the program', peak - before < (200 * size) / 5 && during.status === 200,
    `${fmt((peak - before) / 1e6)} MB more at most (the file is ${fmt(size / 1e6)} MB), a page asked meanwhile got ${during.status}`);
});

// A rebuild of the site while the page is asked for again and again: every
// answer is the old page or the new one, never an error.
test('server during a rebuild', async (t) => {
  const { serve } = require('../../serve.js');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-rebuild-'));
  fs.cpSync(site, dir, { recursive: true });
  const served = await serve(dir);
  const get = (p) => new Promise((resolve) => {
    http.get({ host: '127.0.0.1', port: served.port, path: p, headers: { 'accept-encoding': 'br' } }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    }).on('error', (e) => resolve(e.code));
  });
  const build = spawn(process.execPath, [path.join(__dirname, '..', '..', 'site.js'), path.dirname(site), dir], { stdio: 'ignore' });
  const ended = new Promise((r) => build.on('exit', r));
  let running = true;
  ended.then(() => { running = false; });
  const answers = {};
  let asked = 0;
  try {
    while (running) {
      for (const p of ['/', '/sw.js']) {
        const status = await get(p);
        answers[status] = (answers[status] || 0) + 1;
        asked++;
      }
    }
    const code = await ended;
    const bad = Object.entries(answers).filter(([s]) => s !== '200');
    await check(t, 'server: the page and its worker answer throughout a rebuild', code === 0 && asked > 20 && !bad.length,
      `${asked} asked: ${Object.entries(answers).map(([s, n]) => `${n} x ${s}`).join(', ')}; the build ended ${code}`);
  } finally {
    served.server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
