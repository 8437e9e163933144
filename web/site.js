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

// The new site is made beside the old one, in a folder the server never
// serves (a dot name), and then moved in file by file: the program's files
// first (their names are new), the page last, so that every request meanwhile
// gets the old version or the new one, never a 404. What the new version no
// longer has goes after.
fs.mkdirSync(site, { recursive: true });
for (const n of fs.readdirSync(site)) if (n.startsWith('.next-')) fs.rmSync(path.join(site, n), { recursive: true, force: true });
const next = path.join(site, `.next-${process.pid}`);
fs.mkdirSync(next);
const made = [];
for (const [name, bytes] of out) {
  const file = path.join(next, name);
  fs.writeFileSync(file, bytes);
  const copies = [];
  if (!name.endsWith('.png')) {
    for (const [ext, cmd, args] of [['br', 'brotli', ['-q', '11', '-c', file]], ['gz', 'gzip', ['-9', '-n', '-c', file]]]) {
      const packed = execFileSync(cmd, args, { maxBuffer: 64 << 20 });
      if (packed.length < bytes.length * 0.9) {
        fs.writeFileSync(`${file}.${ext}`, packed);
        copies.push(`${name}.${ext}`);
      }
    }
  }
  // A file's compressed copies go in before the file itself, the one that is asked for.
  made.push({ name, files: [...copies, name], gone: ['br', 'gz'].map((e) => `${name}.${e}`).filter((c) => !copies.includes(c)) });
}
const last = ['sw.js', 'index.html'];
made.sort((a, b) => last.indexOf(a.name) - last.indexOf(b.name));
for (const { files, gone } of made) {
  // A copy the new version does not have must not be sent for it.
  for (const f of gone) fs.rmSync(path.join(site, f), { force: true });
  for (const f of files) fs.renameSync(path.join(next, f), path.join(site, f));
}
const now = new Set(made.flatMap((m) => m.files));
for (const n of fs.readdirSync(site)) if (!now.has(n)) fs.rmSync(path.join(site, n), { recursive: true, force: true });
const size = (n) => fs.statSync(path.join(site, n)).size;
const best = (n) => Math.min(size(n), ...['br', 'gz'].filter((e) => fs.existsSync(path.join(site, `${n}.${e}`))).map((e) => size(`${n}.${e}`)));
const first = ['index.html', renamed['fit.js'], renamed['page.js'], renamed['morvane.js'], renamed['morvane.wasm']];
console.log(`site: ${site}, version ${version}; the page's first load is ${first.reduce((s, n) => s + best(n), 0)} bytes ` +
  `compressed (${first.reduce((s, n) => s + size(n), 0)} as stored)`);
