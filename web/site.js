#!/usr/bin/env node
// Makes the folder that is served: the page's files and nothing else. The
// program's files and the page's script get their content's hash in their
// names (so a server may let browsers keep them for good), the service worker
// gets the list of files to keep, and every file that shrinks gets a Brotli
// and a gzip copy beside it, made once here with Debian's brotli and gzip.
// Usage: node web/site.js BUILD_DIR SITE_DIR
'use strict';
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const repo = path.join(__dirname, '..');
const [build, site] = process.argv.slice(2).map((p) => path.resolve(p));
if (!build || !site) {
  console.error('usage: node web/site.js BUILD_DIR SITE_DIR');
  process.exit(2);
}

const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
const read = (...p) => fs.readFileSync(path.join(...p));

const out = new Map();
const hashedName = (name, bytes) => name.replace(/\.([a-z]+)$/, `.${hash(bytes)}.$1`);
const renamed = {};
const keepHashed = (name, bytes) => {
  renamed[name] = hashedName(name, bytes);
  out.set(renamed[name], bytes);
};
// The text of a page's file with each of `names` (quoted) as it is now named.
const rename = (file, text, names) => {
  for (const name of names) {
    const quoted = new RegExp(`(["'])${name.replace('.', '\\.')}\\1`, 'g');
    if (!quoted.test(text)) throw new Error(`${file} names no ${name}`);
    text = text.replace(quoted, `$1${renamed[name]}$1`);
  }
  return text;
};
keepHashed('morvane.js', read(build, 'morvane.js'));
keepHashed('morvane.wasm', read(build, 'morvane.wasm'));
keepHashed('fit.js', read(repo, 'web', 'fit.js'));
// The page's script fetches the program by its name, so it is hashed with that name in it.
keepHashed('page.js', Buffer.from(rename('page.js', read(repo, 'web', 'page.js').toString('utf8'), ['morvane.wasm'])));
const page = rename('index.html', read(repo, 'web', 'index.html').toString('utf8'),
  ['morvane.js', 'morvane.wasm', 'fit.js', 'page.js']);
out.set('index.html', Buffer.from(page));
out.set('manifest.webmanifest', read(repo, 'web', 'manifest.webmanifest'));
out.set('favicon.ico', read(repo, 'assets', 'MAINICON.ico'));
out.set('icon-192.png', read(repo, 'assets', 'icons', 'morvane-192.png'));
out.set('icon-512.png', read(repo, 'assets', 'icons', 'morvane-512.png'));

// The worker keeps the page as "./", which is how it is asked for, and what it
// needs to start; the icons are the browser's business when it installs the app.
const kept = ['./', ...[...out.keys()].filter((n) => n !== 'index.html' && !n.startsWith('icon-'))];
const version = hash(Buffer.concat([...out.values()]));
const worker = read(repo, 'web', 'sw.js').toString('utf8')
  .replace('@VERSION@', version)
  .replace("'@FILES@'", kept.map((n) => `'${n}'`).join(', '));
out.set('sw.js', Buffer.from(worker));

fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(site, { recursive: true });
for (const [name, bytes] of out) {
  const file = path.join(site, name);
  fs.writeFileSync(file, bytes);
  if (name.endsWith('.png')) continue;
  for (const [ext, cmd, args] of [['br', 'brotli', ['-q', '11', '-c', file]], ['gz', 'gzip', ['-9', '-n', '-c', file]]]) {
    const packed = execFileSync(cmd, args, { maxBuffer: 64 << 20 });
    if (packed.length < bytes.length * 0.9) fs.writeFileSync(`${file}.${ext}`, packed);
  }
}
const size = (n) => fs.statSync(path.join(site, n)).size;
const best = (n) => Math.min(size(n), ...['br', 'gz'].filter((e) => fs.existsSync(path.join(site, `${n}.${e}`))).map((e) => size(`${n}.${e}`)));
const first = ['index.html', renamed['fit.js'], renamed['page.js'], renamed['morvane.js'], renamed['morvane.wasm']];
console.log(`site: ${site}, version ${version}; the page's first load is ${first.reduce((s, n) => s + best(n), 0)} bytes ` +
  `compressed (${first.reduce((s, n) => s + size(n), 0)} as stored)`);
