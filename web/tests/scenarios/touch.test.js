// The pause button of a touch screen: on a phone a tap pauses a game in play
// and the next goes on, the label saying which; in the menu it pauses
// nothing; a mouse's screen has no such button.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check, until } = require('../lib/check.js');
const { easy, regions } = require('../lib/config.js');
const { fieldBox, fieldPoint } = require('../lib/geometry.js');

const problems = [];
const shared = sharedBrowser();
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// The button as the player sees it, and what the program says of its pause.
const button = () => {
  const b = document.getElementById('pause');
  return { label: b && b.textContent, pressed: b && b.getAttribute('aria-pressed'), paused: window.__probe.paused() };
};
// The game's clock as the page sees it: every tick hands a picture over, so
// the count stands while the clock does. Over ms from now: the pictures
// handed over, and whether the field's pixels changed.
const overMs = (ms) => new Promise((resolve) => {
  const hash = () => window.__readCanvas(null, true).hash;
  const from = window.__probe.presents().length;
  const before = hash();
  setTimeout(() => resolve({ presents: window.__probe.presents().length - from, moved: hash() !== before }), ms);
});
const describe = (b, o) => `${JSON.stringify(b)}; ${o.presents} pictures in 1 s, the field ${o.moved ? 'moving' : 'still'}`;

// Until the button reads `want` (2 s at most).
const labelSays = (page, want) => until(page, (w) => {
  const b = document.getElementById('pause');
  return !!b && b.textContent === w;
}, want, 2000);
// A tap on the pause button; false when there is none to tap.
const tapPause = (page) => page.locator('#pause').tap({ timeout: 2000 }).then(() => true, () => false);

test('phone 390x844', async (t) => {
  const { context, page } = await openPage(shared.browser, { context: phone, problems, label: 'phone' });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    const shown = await page.locator('#pause').isVisible();
    await check(t, 'a touch screen shows the pause button', shown, String(shown));

    // The menu has no pause: the tap leaves its animation going, and the label as it was.
    const menuTap = await tapPause(page);
    await page.waitForTimeout(300);
    const inMenu = await page.evaluate(button);
    const menuGoes = await page.evaluate(overMs, 1000);
    await check(t, 'in the menu a tap on Pause pauses nothing', menuTap && inMenu.label === 'Pause' && inMenu.pressed === 'false' &&
      !inMenu.paused && menuGoes.presents >= 5 && menuGoes.moved, describe(inMenu, menuGoes));

    // EASY, then the ball launched once the game's ticks come (not in the choice's pause).
    const { box } = await fieldBox(page);
    const at = fieldPoint(box, easy);
    await page.touchscreen.tap(at.x, at.y);
    await until(page, () => {
      const p = window.__probe.presents();
      return p.length > 20 && p[p.length - 1] - p[p.length - 21] < 500;
    }, null, 5000);
    const launch = fieldPoint(box, { x: 250, y: 300 });
    await page.touchscreen.tap(launch.x, launch.y);
    await page.waitForTimeout(300);

    const playTap = await tapPause(page);
    await labelSays(page, 'Resume');
    await page.waitForTimeout(300);
    const paused = await page.evaluate(button);
    const still = await page.evaluate(overMs, 1000);
    await check(t, 'a tap in play pauses: the label says Resume and the game\'s clock stands still', playTap && paused.label === 'Resume' &&
      paused.pressed === 'true' && paused.paused && still.presents === 0 && !still.moved, describe(paused, still));

    const againTap = await tapPause(page);
    await labelSays(page, 'Pause');
    const goneOn = await page.evaluate(button);
    const goes = await page.evaluate(overMs, 1000);
    await check(t, 'a second tap goes on: the label says Pause and play goes on', againTap && goneOn.label === 'Pause' &&
      goneOn.pressed === 'false' && !goneOn.paused && goes.presents >= 40 && goes.moved, describe(goneOn, goes));

    // The label follows the program's pause however it came: a hidden page pauses, a tap on the field goes on.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await labelSays(page, 'Resume');
    const away = await page.evaluate(button);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: false, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const below = fieldPoint(box, { x: 250, y: (regions.below.top + regions.below.bottom) >> 1 });
    await page.touchscreen.tap(below.x, below.y);
    await labelSays(page, 'Pause');
    const back = await page.evaluate(button);
    await check(t, 'a hidden page\'s pause shows as Resume, and a tap on the field back as Pause',
      away.label === 'Resume' && away.paused && back.label === 'Pause' && !back.paused, `hidden: ${JSON.stringify(away)}; tapped: ${JSON.stringify(back)}`);
  } finally {
    await context.close();
  }
});

test('desktop 1100x960', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'desktop' });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    const there = await page.locator('#pause').count();
    const shown = await page.locator('#pause').isVisible();
    await check(t, 'a mouse\'s screen has the pause button hidden (P pauses)', there === 1 && !shown, `${there} found, ${shown ? 'shown' : 'hidden'}`);
  } finally {
    await context.close();
  }
});

test('no console error, page error or failed request', () => noProblems(problems));
