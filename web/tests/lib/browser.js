// Headless Chromium as every scenario starts it, the site served as make
// serve-web serves it, and pages that carry the probe and the instrumentation.
'use strict';
const assert = require('node:assert');
const { before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../../serve.js');
const { chromiumPath, site, regions } = require('./config.js');
const probe = require('./probe.js');
const { instrumentPage } = require('./instrument.js');

function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--force-color-profile=srgb',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}

// Resolves to { server, port, sent } (see serve.js).
const serveSite = (dir = site, port = 0) => serve(dir, port);

// Every console error, page error, failed request and HTTP error of a page, into problems.
function watchProblems(page, problems, label) {
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${label} console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${label} page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`${label} request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`${label} HTTP ${r.status()}: ${r.url()}`); });
}

// A new context and page, the probe and the instrumentation in it before the
// page's own scripts, then any further init scripts; its problems watched
// when a list is given.
async function openPage(browser, { context: options = { viewport: { width: 1100, height: 960 } }, problems, label, init = [] } = {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  if (problems) watchProblems(page, problems, label);
  await page.addInitScript({ content: probe.script });
  await page.addInitScript(instrumentPage);
  for (const f of init) await page.addInitScript(f);
  return { context, page };
}

// The last check of a scenario file: its pages logged no problem.
function noProblems(problems) {
  assert.deepStrictEqual(problems, [], `${problems.length} seen`);
}

// Resolves once the menu's buttons are drawn, to the page's clock then.
async function waitForMenu(page) {
  return (await page.waitForFunction((r) => window.__probe.opened() && window.__readCanvas(r).lit > 0 && performance.now(),
    regions.buttons, { polling: 10, timeout: 30000 })).jsonValue();
}

// The site's server and the browser that a scenario file's tests share,
// started before them and closed after; with the reference pictures that
// makeReference gives, where the scenario compares with them.
function sharedBrowser(makeReference) {
  const shared = { browser: null, served: null, reference: null };
  before(async () => {
    if (makeReference) shared.reference = makeReference();
    shared.served = await serveSite();
    shared.browser = await launch();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.served) shared.served.server.close();
  });
  return shared;
}

module.exports = { launch, serveSite, sharedBrowser, watchProblems, openPage, noProblems, waitForMenu };
