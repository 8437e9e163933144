// The keys alone: 3 is the click on HARD (the field is the one the headless
// backend shows after that click), Space launches the ball, and Enter on a
// focused page button presses that button, not the game.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check, until } = require('../lib/check.js');
const { regions } = require('../lib/config.js');
const { fieldBox, fieldPoint } = require('../lib/geometry.js');
const { readWholeCanvas, positions } = require('../lib/instrument.js');
const { referencePictures } = require('../lib/reference.js');

const hard = { x: 250, y: 240 };
const problems = [];
const shared = sharedBrowser(() => referencePictures([hard]));

test('keys', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'keys' });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    // The pointer where the reference's click leaves it across, but on no
    // button: 3 clicks HARD itself, wherever the pointer is.
    const { box } = await fieldBox(page);
    const below = fieldPoint(box, { x: hard.x, y: 300 });
    await page.mouse.move(below.x, below.y);
    await page.keyboard.press('3');
    await until(page, (want) => want.includes(window.__readCanvas(null, true).hash), [...shared.reference]);
    const shown = await page.evaluate(readWholeCanvas, regions.below);
    await check(t, '3 shows the first stage of HARD as a click on HARD does', shared.reference.has(shown.hash),
      `hash ${shown.hash} among ${shared.reference.size} reference pictures`);

    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    await page.keyboard.press('Tab');
    const second = await page.evaluate(() => document.activeElement && document.activeElement.id);
    await page.keyboard.press('Enter');
    const pressed = await page.evaluate(() => ({ label: document.getElementById('sound').textContent, muted: window.__probe.muted() }));
    const still = positions(await page.evaluate((r) => window.__sample(r, 10, 40), regions.below));
    await check(t, 'Enter on the focused Sound button switches the sound and launches nothing',
      focused === 'fullscreen' && second === 'sound' && pressed.muted && pressed.label === 'Sound off' && still === 0,
      `focus on ${focused}, then ${second}; ${JSON.stringify(pressed)}; ${still} ball positions seen`);

    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('Space');
    const flight = positions(await page.evaluate((r) => window.__sample(r, 30, 40), regions.below));
    await check(t, 'Space launches the ball and it moves', flight >= 3, `${flight} ball positions seen`);
  } finally {
    await context.close();
  }
});

test('no console error, page error or failed request', () => noProblems(problems));
