// While the program is on its way the field is black inside its frame (the
// canvas, not yet painted, must not show the walls' colour under it).
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check } = require('../lib/check.js');
const { fieldBox, screenPixels } = require('../lib/geometry.js');

const problems = [];
const shared = sharedBrowser();

test('loading', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'loading' });
  let release;
  const held = new Promise((r) => { release = r; });
  await page.route(/\.wasm$/, async (route) => { await held; await route.continue(); });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`, { waitUntil: 'domcontentloaded' });
    const { box, view } = await fieldBox(page);
    const u = await screenPixels(page, box, view.dpr, 0, view.layout.frame);
    await check(t, 'while the program loads, the field is black in its frame', u.lit === 0 && u.ring.off === 0,
      `${u.lit} of ${u.width * u.height} field pixels not black, ${u.ring.off} of ${u.ring.n} frame pixels off`);
    release();
    await waitForMenu(page);
  } finally {
    release();
    await context.close();
  }
});

test('no console error, page error or failed request', () => noProblems(problems));
