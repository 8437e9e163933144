// The page's choices kept across reloads: the sound and calm faces, and a
// browser whose storage is blocked or full, where they hold for the visit.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check } = require('../lib/check.js');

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
