// The desktop case: what the page plays like with a mouse and keys, at
// 1100x960 and then fullscreen.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems } = require('../lib/browser.js');
const { check, until } = require('../lib/check.js');
const { site, easy, barRightClamp, regions } = require('../lib/config.js');
const { fieldPoint, checkFit } = require('../lib/geometry.js');
const { readCanvas, readWholeCanvas, positions } = require('../lib/instrument.js');
const { referencePictures } = require('../lib/reference.js');
const { firstMenuFrame, firstVisitTransfer } = require('../lib/visit.js');

const problems = [];
const shared = sharedBrowser(() => referencePictures());

test('desktop 1100x960', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'desktop' });
  try {
    const { port, sent } = shared.served;
    await firstMenuFrame(page, `http://127.0.0.1:${port}/`);
    const loaded = await page.evaluate(() => ({
      title: document.title,
      icon: document.querySelector('link[rel=icon]').href,
    }));
    await check(t, 'title is "Morvane"', loaded.title === 'Morvane', loaded.title);
    const icon = await page.request.get(loaded.icon);
    await check(t, 'favicon is the game icon', icon.ok() && (await icon.body()).equals(fs.readFileSync(path.join(site, 'favicon.ico'))));
    // Everything the first visit takes, the offline copy included.
    const transfer = await firstVisitTransfer(page, sent);
    await check(t, 'the first visit transfers at most 1.2 MB', transfer.bytes > 0 && transfer.bytes <= 1.2e6,
      `${transfer.bytes} bytes (${transfer.files.join(', ')})`);

    // The menu: the buttons fade through their frames, one every 128 ms.
    const menu = await page.evaluate((r) => window.__sample(r, 12, 60), regions.buttons);
    const menuLit = Math.max(...menu.map((r) => r.lit));
    const menuShots = new Set(menu.map((r) => r.sum)).size;
    await check(t, 'menu buttons are drawn', menuLit > 1000, `up to ${menuLit} lit pixels`);
    await check(t, 'menu buttons fade through their frames', menuShots >= 3, `${menuShots} distinct pictures`);
    const { box } = await checkFit(t, page, 'desktop 1100x960');

    // A click on EASY, at the field point scaled to the page.
    const at = (p) => fieldPoint(box, p);
    const audioBefore = await page.evaluate(() =>
      window.__audio.contexts.map((c) => c.state).join(',') + ` ${window.__audio.loudSamples} non-silent samples`);
    // The display's frame, and the moment of the page's first press.
    const frameMs = await page.evaluate(() => new Promise((resolve) => {
      const at = [];
      const look = (now) => {
        at.push(now);
        if (at.length < 12) return requestAnimationFrame(look);
        const gaps = at.slice(1).map((v, i) => v - at[i]).sort((a, b) => a - b);
        resolve(gaps[gaps.length >> 1]);
      };
      requestAnimationFrame(look);
    }));
    await page.evaluate(() => window.addEventListener('pointerdown', (e) => {
      if (window.__pressAt === undefined) window.__pressAt = e.timeStamp;
    }, true));
    await page.mouse.move(at(easy).x, at(easy).y);
    await page.mouse.click(at(easy).x, at(easy).y);
    // Until the field is one the headless backend drew, and the click's sound has played.
    await until(page, (want) => want.includes(window.__readCanvas(null, true).hash), [...shared.reference]);
    await until(page, () => window.__audio.loudSamples > 1000);
    // The choice's pause draws nothing: the first picture handed over after
    // the press is the field, 512 ms after it, as on the desktop.
    const fieldAfter = await page.evaluate(() => {
      const first = window.__probe.presents().find((v) => v > window.__pressAt);
      return first === undefined ? null : first - window.__pressAt;
    });
    await check(t, 'the first press shows the field 512 ms after it, within a frame',
      fieldAfter !== null && Math.abs(fieldAfter - 512) <= frameMs,
      `${fieldAfter === null ? 'no picture' : fieldAfter.toFixed(1) + ' ms'} after the press (a frame is ${frameMs.toFixed(1)} ms)`);
    const shown = await page.evaluate(readWholeCanvas, regions.below);
    const fieldOk = shared.reference.has(shown.hash);
    if (!fieldOk) {
      const png = path.join(os.tmpdir(), 'morvane-easy-mismatch.png');
      fs.writeFileSync(png, await page.locator('#canvas').screenshot());
      t.diagnostic(`the page's field is in ${png}`);
    }
    await check(t, 'EASY shows the first stage as the headless backend draws it', fieldOk,
      `hash ${shown.hash} among ${shared.reference.size} reference pictures`);
    const audio = await page.evaluate(() => ({
      contexts: window.__audio.contexts.length,
      states: window.__audio.states.join(','),
      loud: window.__audio.loudSamples,
    }));
    // The audio context is made at load but stays locked: none may run before a press.
    await check(t, 'audio is locked and silent before the first click', /^(suspended)? 0 non-silent samples$/.test(audioBefore), audioBefore);
    await check(t, 'the click unlocks audio and its sound is played',
      audio.contexts === 1 && audio.states.split(',').includes('running') && audio.loud > 1000,
      `${audio.contexts} contexts, states ${audio.states}, ${audio.loud} non-silent samples`);

    // Tab reaches the page's buttons past the game; M and the button switch the sound.
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    await check(t, 'Tab reaches the fullscreen button', focused === 'fullscreen', `focus on ${focused}`);
    await page.keyboard.press('m');
    const off = await page.evaluate(() => ({ label: document.getElementById('sound').textContent, muted: window.__probe.muted() }));
    await page.locator('#sound').click();
    const on = await page.evaluate(() => ({ label: document.getElementById('sound').textContent, muted: window.__probe.muted() }));
    await check(t, 'M switches the sound off, the button on again', off.muted && off.label === 'Sound off' && !on.muted &&
      on.label === 'Sound on', `${JSON.stringify(off)} then ${JSON.stringify(on)}`);

    // The sound was switched off and on, which stopped it: the context
    // sleeps after a second of silence (given half a second more here), and
    // the next sound (the launched ball's first hit) wakes it.
    await new Promise((r) => setTimeout(r, 1500));
    const asleep = await page.evaluate(() => ({ state: window.__audio.contexts[0].state, seen: window.__audio.states.length }));

    // A click launches the ball; it crosses the empty band between bricks and bar.
    await check(t, 'the band between bricks and bar is empty before the launch', shown.lit === 0, `${shown.lit} lit pixels`);
    await page.mouse.click(at(easy).x, at(easy).y);
    const flight = positions(await page.evaluate((r) => window.__sample(r, 30, 40), regions.below));
    await check(t, 'a click launches the ball and it moves', flight >= 3, `${flight} ball positions seen`);
    // The pace, in three quiet seconds: every tick of play hands a picture over.
    const quiet = await page.evaluate(() => ({ from: performance.now(), waits: { ...window.__waits } }));
    await new Promise((r) => setTimeout(r, 3000));
    const pace = await page.evaluate((q) => {
      const ticks = window.__probe.presents().filter((v) => v > q.from);
      const paints = window.__probe.paints().filter((v) => v > q.from);
      return { gaps: ticks.length - 1, paints: paints.length, span: performance.now() - q.from,
        timers: window.__waits.timers - q.waits.timers, tasks: window.__waits.tasks - q.waits.tasks, isolated: crossOriginIsolated };
    }, quiet);
    await check(t, 'ticks keep coming in play', pace.gaps > 50, `${pace.gaps} ticks in 3 s`);
    await check(t, 'the page is cross-origin isolated, and in play its loop waits with no timer or task of its own',
      pace.isolated && pace.timers + pace.tasks < pace.gaps / 10,
      `isolated ${pace.isolated}; ${pace.timers} timers and ${pace.tasks} scheduler tasks for ${pace.gaps + 1} ticks`);
    const woken = await page.evaluate((from) => window.__audio.states.slice(from).join(','), asleep.seen);
    await check(t, 'the audio context sleeps in silence and a sound wakes it', asleep.state === 'suspended' &&
      woken.split(',').includes('running'), `${asleep.state} after 1.5 s of silence, then ${woken || 'no change'}`);
    await check(t, 'the canvas is painted at most once a display frame', pace.paints > 0 && pace.paints <= pace.span / 1000 * 61 + 1 &&
      pace.paints < pace.gaps, `${pace.paints} paints for ${pace.gaps + 1} ticks`);

    // A drag that leaves the canvas still moves the bar: pressed on the field,
    // then one move far to the right of the canvas takes it to its right clamp.
    const barBefore = await page.evaluate(readCanvas, regions.bar);
    const middle = at({ x: 250, y: 300 });
    await page.mouse.move(middle.x, middle.y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width + 150, middle.y, { steps: 1 });
    await until(page, ({ r, want }) => window.__readCanvas(r).left === want, { r: regions.bar, want: barRightClamp });
    const barAfter = await page.evaluate(readCanvas, regions.bar);
    await page.mouse.up();
    await check(t, 'a drag off the canvas takes the bar to its right clamp', barBefore.left < barRightClamp && barAfter.left === barRightClamp,
      `bar's left end at ${barBefore.left}, then ${barAfter.left}`);

    // The arrow keys: while Left is held the bar leaves the mouse and slides
    // to the left edge (the ball's lowest reach, y 372, stays above these rows).
    const barLeft = { ...regions.bar, right: 150 };
    await page.mouse.move(middle.x, middle.y);
    await until(page, (r) => window.__readCanvas(r).lit === 0, barLeft);
    const beforeKey = await page.evaluate(readCanvas, barLeft);
    await page.keyboard.down('ArrowLeft');
    await until(page, (r) => window.__readCanvas(r).lit > 500, barLeft);
    const heldKey = await page.evaluate(readCanvas, barLeft);
    await page.keyboard.up('ArrowLeft');
    await check(t, 'the Left arrow key moves the bar', beforeKey.lit === 0 && heldKey.lit > 500,
      `lit pixels left of the bar's place: ${beforeKey.lit} before, ${heldKey.lit} with the key held`);

    // A hidden page pauses the game: the field stands still, faces and all,
    // also once the page shows again, until a click goes on.
    const whole = async () => (await page.evaluate(readWholeCanvas, null)).hash;
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await new Promise((r) => setTimeout(r, 300));
    const hiddenA = await whole();
    await new Promise((r) => setTimeout(r, 1200));
    const hiddenB = await whole();
    await setHidden(false);
    await new Promise((r) => setTimeout(r, 600));
    const shownAgain = await whole();
    await page.mouse.click(middle.x, middle.y);
    await new Promise((r) => setTimeout(r, 600));
    const goneOn = await whole();
    await check(t, 'a hidden page pauses the game until a click', hiddenA === hiddenB && shownAgain === hiddenB && goneOn !== hiddenB,
      `hidden: ${hiddenA === hiddenB ? 'still' : 'moving'}; shown again: ${shownAgain === hiddenB ? 'still' : 'moving'}; ` +
      `after a click: ${goneOn !== hiddenB ? 'moving' : 'still'}`);
    // P pauses and goes on, as on the desktop.
    await page.keyboard.press('p');
    await new Promise((r) => setTimeout(r, 300));
    const keyA = await whole();
    await new Promise((r) => setTimeout(r, 900));
    const keyB = await whole();
    await page.keyboard.press('p');
    await new Promise((r) => setTimeout(r, 600));
    const keyOn = await whole();
    await check(t, 'P pauses the game and goes on', keyA === keyB && keyOn !== keyB,
      `paused: ${keyA === keyB ? 'still' : 'moving'}; after P again: ${keyOn !== keyB ? 'moving' : 'still'}`);

    if (process.env.MORVANE_SCREENSHOT) await page.screenshot({ path: process.env.MORVANE_SCREENSHOT });

    // Fullscreen from its button: the field then fits the whole screen.
    await page.locator('#fullscreen').click();
    // Until the page has heard of it: the element is set a frame before the event.
    await until(page, () => document.fullscreenElement && document.getElementById('fullscreen').textContent === 'Leave fullscreen');
    const full = await page.evaluate(() => !!document.fullscreenElement && document.getElementById('fullscreen').textContent);
    await check(t, 'the fullscreen button takes the screen', full === 'Leave fullscreen', String(full));
    if (full) await checkFit(t, page, 'fullscreen');
  } finally {
    await context.close();
  }
});

test('no console error, page error or failed request', () => noProblems(problems));
