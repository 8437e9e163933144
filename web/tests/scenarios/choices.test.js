// The page's choices kept across reloads: the sound, its volume and calm
// faces, and a browser whose storage is blocked or full, where they hold for
// the visit. The volume and the sound are shown over the field for a moment.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check, until } = require('../lib/check.js');
const { easy } = require('../lib/config.js');
const { fieldBox, fieldPoint } = require('../lib/geometry.js');

const problems = [];
const shared = sharedBrowser();

// What the page shows and tells the game of the two choices.
const choices = () => ({
  sound: document.getElementById('sound').textContent,
  muted: window.__probe.muted(),
  calm: document.getElementById('calm').textContent,
  calmPressed: document.getElementById('calm').getAttribute('aria-pressed'),
  gameCalm: window.__probe.calm(),
});

// In a game whose ball waits on the bar, for 4 s: the most changes in one
// second that one line of a brick's face went through, over the bricks in view.
async function faceChangesInASecond(page) {
  const { box } = await fieldBox(page);
  const at = fieldPoint(box, easy);
  await page.mouse.click(at.x, at.y);
  await page.waitForTimeout(800);
  return page.evaluate(async () => {
    // One-pixel lines across the middle of each column, each inside one brick's cell.
    const lines = [];
    for (let y = 2; y < 200; y += 4) for (let c = 0; c < 9; c++) lines.push({ x: 25 + 50 * c + 8, y });
    const seen = lines.map(() => ({ last: null, at: [] }));
    const end = performance.now() + 4000;
    while (performance.now() < end) {
      await new Promise((r) => requestAnimationFrame(r));
      const s = window.__probe.surface();
      const k = s.width / 500;
      const d = s.getContext('2d').getImageData(0, 0, s.width, s.height).data;
      const now = performance.now();
      lines.forEach((l, i) => {
        let h = 0;
        for (let x = l.x; x < l.x + 34; x++) {
          const j = (l.y * k * s.width + x * k) * 4;
          h = (Math.imul(h, 31) + d[j] * 65536 + d[j + 1] * 256 + d[j + 2]) | 0;
        }
        if (seen[i].last !== null && seen[i].last !== h) seen[i].at.push(now);
        seen[i].last = h;
      });
    }
    let most = 0;
    for (const { at } of seen)
      for (let i = 0; i < at.length; i++) {
        let n = 0;
        while (i + n < at.length && at[i + n] - at[i] < 1000) n++;
        most = Math.max(most, n);
      }
    return most;
  });
}

test('calm faces from the page\'s button reach the game', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'calm in play' });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    await page.locator('#calm').click();
    const calm = await faceChangesInASecond(page);
    await check(t, 'with Calm faces on, a face changes at most 3 times a second', calm > 0 && calm <= 3, `at most ${calm} in a second`);
    await page.reload();
    await waitForMenu(page);
    await page.locator('#calm').click();
    const lively = await faceChangesInASecond(page);
    await check(t, 'with it off, more often', lively > 3, `up to ${lively} in a second`);
  } finally {
    await context.close();
  }
});

test('the sound and calm choices survive a reload', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'choices' });
  try {
    const url = `http://127.0.0.1:${shared.served.port}/`;
    await page.goto(url);
    await waitForMenu(page);
    const first = await page.evaluate(choices);
    await check(t, 'a first visit: sound on, lively faces', first.sound === 'Sound on' && !first.muted &&
      first.calm === 'Calm faces off' && !first.gameCalm, JSON.stringify(first));
    await page.locator('#sound').click();
    await page.locator('#calm').click();
    await page.reload();
    await waitForMenu(page);
    const after = await page.evaluate(choices);
    await check(t, 'after a reload: sound off, calm faces, and the game told so', after.sound === 'Sound off' && after.muted &&
      after.calm === 'Calm faces on' && after.calmPressed === 'true' && after.gameCalm, JSON.stringify(after));
    await page.locator('#sound').click();
    await page.locator('#calm').click();
    await page.reload();
    await waitForMenu(page);
    const back = await page.evaluate(choices);
    await check(t, 'switched back, and so after the next reload', back.sound === 'Sound on' && !back.muted && !back.gameCalm,
      JSON.stringify(back));
  } finally {
    await context.close();
  }
});

// A digest of what the canvas shows over a rectangle of the field, as
// window.__shownHash in the page.
function defineShownHash() {
  window.__shownHash = (r) => {
    const c = window.__probe.surface();
    const k = c.width / 500;
    const d = c.getContext('2d').getImageData(r.x * k, r.y * k, r.w * k, r.h * k).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i++) h = Math.imul(h ^ d[i], 16777619) >>> 0;
    return h;
  };
}

test('the volume keys step it, say so over the field for a moment, and it survives a reload', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'volume', init: [defineShownHash] });
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    // Where a passing notice shows over the 500 x 420 field: near its top.
    const top = { x: 100, y: 0, w: 300, h: 40 };
    const bare = await page.evaluate((r) => window.__shownHash(r), top);
    await check(t, 'a first visit: full volume', (await page.evaluate(() => window.__probe.volume())) === 10);
    for (let i = 0; i < 3; i++) await page.keyboard.press('Minus');
    await check(t, 'three steps down: 7', (await page.evaluate(() => window.__probe.volume())) === 7);
    const shown = await until(page, ([r, b]) => window.__shownHash(r) !== b, [top, bare], 1000);
    await check(t, 'the volume shows over the field', shown === true);
    const gone = await until(page, ([r, b]) => window.__shownHash(r) === b, [top, bare], 3000);
    await check(t, 'and is gone again after a moment, the field as it was', gone === true);
    await page.locator('#sound').click();
    await page.keyboard.press('Equal');
    const after = await page.evaluate(() => ({ volume: window.__probe.volume(), muted: window.__probe.muted(),
      sound: document.getElementById('sound').textContent }));
    await check(t, 'a step up with the sound off: 8, and the sound on again',
      after.volume === 8 && !after.muted && after.sound === 'Sound on', JSON.stringify(after));
    await page.reload();
    await waitForMenu(page);
    await check(t, 'after a reload: still 8', (await page.evaluate(() => window.__probe.volume())) === 8);
  } finally {
    await context.close();
  }
});

// Storage refused outright (reading it throws), or full (writing throws).
function blockStorage() {
  Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
}
function fillStorage() {
  Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
}

for (const [name, init] of [['blocked', blockStorage], ['full', fillStorage]]) {
  test(`storage ${name}: the buttons work for the visit, with no error`, async (t) => {
    const { context, page } = await openPage(shared.browser, { problems, label: `storage ${name}`, init: [init] });
    try {
      await page.goto(`http://127.0.0.1:${shared.served.port}/`);
      await waitForMenu(page);
      await page.locator('#sound').click();
      await page.locator('#calm').click();
      const now = await page.evaluate(choices);
      await check(t, `storage ${name}: sound off and calm faces for this visit`, now.muted && now.gameCalm, JSON.stringify(now));
      await page.reload();
      await waitForMenu(page);
      const again = await page.evaluate(choices);
      await check(t, `storage ${name}: a reload starts from the defaults`, !again.muted && !again.gameCalm, JSON.stringify(again));
    } finally {
      await context.close();
    }
  });
}

test('no console error, page error or failed request', () => noProblems(problems));
