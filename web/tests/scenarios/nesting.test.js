// Starts nest one inside the other's pause up to TForm1::StartsNestedMax: that
// many clicks, the last of them on EASY after HARD, and one more on NORMAL,
// which must do nothing. An autoclicker, every click within the pause of the
// one before: the page must live through it and show the game of the last
// click that nested, then play on.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check, until, fmt } = require('../lib/check.js');
const { easy, regions } = require('../lib/config.js');
const { fieldBox, fieldPoint } = require('../lib/geometry.js');
const { readWholeCanvas, positions } = require('../lib/instrument.js');
const { referencePictures } = require('../lib/reference.js');

const nestingBound = 500;
const nestedClicks = [...Array(nestingBound - 1).fill({ x: 250, y: 240 }), easy, { x: 250, y: 180 }];

const problems = [];
const shared = sharedBrowser(() => referencePictures(nestedClicks));

test('nesting', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'nesting' });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    const { box } = await fieldBox(page);
    const at = (p) => fieldPoint(box, p);
    const clickedFrom = performance.now();
    for (const p of nestedClicks) await page.mouse.click(at(p).x, at(p).y);
    const clickingMs = performance.now() - clickedFrom;
    await until(page, (want) => want.includes(window.__readCanvas(null, true).hash), [...shared.reference]);
    const nested = await page.evaluate(readWholeCanvas, regions.below);
    await check(t, `${nestedClicks.length} clicks in the pauses show the game of click ${nestingBound}, EASY`,
      shared.reference.has(nested.hash),
      `hash ${nested.hash} among ${shared.reference.size} reference pictures; clicked in ${fmt(clickingMs)} ms`);
    await page.mouse.click(at(easy).x, at(easy).y);
    const ball = positions(await page.evaluate((r) => window.__sample(r, 15, 40), regions.below));
    await check(t, 'after the nested starts the page plays on: a click launches the ball', ball >= 3, `${ball} ball positions seen`);
  } finally {
    await context.close();
  }
});

test('no console error, page error or failed request', () => noProblems(problems));
