// After one visit the page starts with the server gone, and a new version
// served later replaces the kept one. Requests fail here on purpose, so this
// page's problems are not counted.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, before, after } = require('node:test');
const { launch, serveSite, openPage, waitForMenu } = require('../lib/browser.js');
const { check } = require('../lib/check.js');
const { site } = require('../lib/config.js');

let browser;
before(async () => { browser = await launch(); });
after(async () => { if (browser) await browser.close(); });

test('offline and update', async (t) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-site-'));
  fs.cpSync(site, work, { recursive: true });
  let { server, port } = await serveSite(work);
  const { context, page } = await openPage(browser, { context: { viewport: { width: 1280, height: 900 } } });
  const stop = () => new Promise((r) => { server.closeAllConnections(); server.close(r); });
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await waitForMenu(page);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => {
      if (navigator.serviceWorker.controller) r(); else navigator.serviceWorker.addEventListener('controllerchange', r);
    })));
    await stop();
    await context.setOffline(true);
    await page.reload();
    await waitForMenu(page).then(() => check(t, 'with the server gone, the page starts from what the first visit kept', true),
      (e) => check(t, 'with the server gone, the page starts from what the first visit kept', false, e.message));
    // The kept page keeps its headers, and with them its precise wait.
    const isolated = await page.evaluate(() => crossOriginIsolated);
    await check(t, 'offline, the kept page is still cross-origin isolated', isolated === true, String(isolated));

    // The server back but answering the page with an error, as it may while
    // a rebuild is under way: the kept page starts all the same.
    const pageFiles = ['index.html', 'index.html.br', 'index.html.gz'].filter((f) => fs.existsSync(path.join(work, f)));
    for (const f of pageFiles) fs.renameSync(path.join(work, f), path.join(work, `.away-${f}`));
    ({ server } = await serveSite(work, port));
    await context.setOffline(false);
    const answered = await page.reload().then((r) => r && r.status(), (e) => e.message);
    await waitForMenu(page).then(() => check(t, 'with the page answered 404, it starts from what the first visit kept', true, `answered ${answered}`),
      (e) => check(t, 'with the page answered 404, it starts from what the first visit kept', false, e.message));
    await stop();
    await context.setOffline(true);
    for (const f of pageFiles) fs.renameSync(path.join(work, `.away-${f}`), path.join(work, f));

    // A new version: another page and worker (a new list makes a new worker).
    for (const f of ['index.html', 'sw.js']) for (const e of ['.br', '.gz']) fs.rmSync(path.join(work, f + e), { force: true });
    const html = fs.readFileSync(path.join(work, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(work, 'index.html'), html.replace('<title>', '<meta name="morvane-test" content="later"><title>'));
    const isLater = () => !!document.querySelector('meta[name=morvane-test]');
    const sw = fs.readFileSync(path.join(work, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(work, 'sw.js'), sw.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-later'"));
    ({ server } = await serveSite(work, port));
    await context.setOffline(false);
    await page.reload();
    await waitForMenu(page);
    const later = await page.evaluate(isLater);
    await check(t, 'a new version served shows at the next visit', later);
    // Until the new worker has kept the new version, alone.
    await page.evaluate(() => new Promise((r) => {
      const look = () => caches.keys().then((k) => (k.some((n) => n.endsWith('-later')) && k.length === 1 ? r() : setTimeout(look, 50)));
      look();
    }));
    await stop();
    await context.setOffline(true);
    await page.reload();
    await waitForMenu(page);
    const kept = await page.evaluate(isLater);
    await check(t, 'offline after that, the new version starts', kept);
  } finally {
    await context.close();
    if (server.listening) await stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
