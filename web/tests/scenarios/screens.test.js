// Screens of every kind: the field whole and sharp, a press starts EASY and a
// drag moves the bar, by touch where the screen is a phone's.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check, until, fmt } = require('../lib/check.js');
const { easy, regions } = require('../lib/config.js');
const { fieldPoint, checkFit } = require('../lib/geometry.js');
const { readCanvas, readWholeCanvas } = require('../lib/instrument.js');
const { referencePictures } = require('../lib/reference.js');

const screens = [
  { name: '1920x1080', viewport: { width: 1920, height: 1080 }, dpr: 1 },
  // A browser that cannot hand a canvas's drawing over, nor wait on Atomics:
  // the page draws in the canvas itself, and its loop waits on timers.
  { name: '1280x720 without OffscreenCanvas', viewport: { width: 1280, height: 720 }, dpr: 1, resizeTo: { width: 1920, height: 1080 },
    noOffscreen: true },
  { name: '1280x720 at 150 %', viewport: { width: 1280, height: 720 }, dpr: 1.5 },
  { name: '1280x720 at 200 %', viewport: { width: 1280, height: 720 }, dpr: 2, resizeTo: { width: 844, height: 390 } },
  { name: '3840x2160', viewport: { width: 3840, height: 2160 }, dpr: 1 },
  { name: 'phone 390x844', viewport: { width: 390, height: 844 }, dpr: 3, touch: true },
  { name: 'phone 844x390', viewport: { width: 844, height: 390 }, dpr: 3, touch: true },
  { name: 'small window 400x300', viewport: { width: 400, height: 300 }, dpr: 1 },
];

const problems = [];
const shared = sharedBrowser(() => referencePictures());

function withoutOffscreen() {
  delete HTMLCanvasElement.prototype.transferControlToOffscreen;
  delete Atomics.waitAsync;
}

for (const s of screens) {
  test(s.name, async (t) => {
    const { context, page } = await openPage(shared.browser, {
      context: { viewport: s.viewport, deviceScaleFactor: s.dpr, hasTouch: !!s.touch, isMobile: !!s.touch },
      problems, label: s.name, init: s.noOffscreen ? [withoutOffscreen] : [],
    });
    try {
      await page.goto(`http://127.0.0.1:${shared.served.port}/`);
      await waitForMenu(page);
      const drawnIn = await page.evaluate(() => {
        const surface = window.__probe.surface();
        return surface === document.getElementById('canvas') ? 'canvas' : surface.constructor.name;
      });
      await check(t, `${s.name}: the field is drawn ${s.noOffscreen ? 'in the canvas itself' : 'through an OffscreenCanvas'}`,
        drawnIn === (s.noOffscreen ? 'canvas' : 'OffscreenCanvas'), drawnIn);
      let { box, view } = await checkFit(t, page, s.name);
      if (s.touch) {
        // A whole scale of 2 would leave about half or a quarter of the phone's room unused: the sharp fit fills it.
        const whole = (2 * 500) / s.dpr;
        await check(t, `${s.name}: the field fills the phone, sharply smoothed, larger than at a whole scale`,
          view.layout.smooth && box.width > whole * 1.1, `${fmt(box.width)} x ${fmt(box.height)} CSS px, ${fmt(whole)} wide at a whole 2`);
      }
      if (s.touch) {
        const caption = await page.evaluate(() => document.getElementById('caption').innerText);
        await check(t, `${s.name}: the caption tells how to play by touch`, /tap/i.test(caption) && /drag/i.test(caption) && !/mouse/i.test(caption),
          caption.trim());
      }
      // The photosensitivity note, for the mouse and for touch: whole in view, clear of the field and its frame.
      const note = await page.evaluate(() => {
        const n = document.getElementById('note');
        const r = n.getBoundingClientRect();
        return { text: n.innerText, x: r.x, y: r.y, w: r.width, h: r.height };
      });
      const frame = view.layout.frame / view.dpr;
      const clear = note.x >= box.x + box.width + frame || note.x + note.w <= box.x - frame || note.y >= box.y + box.height + frame ||
        note.y + note.h <= box.y - frame;
      await check(t, `${s.name}: the photosensitivity note shows whole, clear of the field`, /photosensitivity/i.test(note.text) && note.w > 0 &&
        note.x >= 0 && note.y >= 0 && note.x + note.w <= view.w && note.y + note.h <= view.h && clear,
        `${fmt(note.w)} x ${fmt(note.h)} at ${fmt(note.x)}, ${fmt(note.y)}`);
      // The pause button where a finger is the pointer: whole in view, clear of the field; none for a mouse.
      const pause = await page.evaluate(() => {
        const r = document.getElementById('pause').getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
      });
      const pauseClear = pause.x >= box.x + box.width + frame || pause.x + pause.w <= box.x - frame || pause.y >= box.y + box.height + frame ||
        pause.y + pause.h <= box.y - frame;
      const pauseWhole = pause.w > 0 && pause.x >= 0 && pause.y >= 0 && pause.x + pause.w <= view.w && pause.y + pause.h <= view.h && pauseClear;
      await check(t, s.touch ? `${s.name}: the pause button shows whole, clear of the field` : `${s.name}: no pause button for a mouse`,
        s.touch ? pauseWhole : pause.w === 0, `${fmt(pause.w)} x ${fmt(pause.h)} at ${fmt(pause.x)}, ${fmt(pause.y)}`);
      const at = (p) => fieldPoint(box, p);
      if (s.touch) await page.touchscreen.tap(at(easy).x, at(easy).y);
      else await page.mouse.click(at(easy).x, at(easy).y);
      await until(page, (want) => want.includes(window.__readCanvas(null, true).hash), [...shared.reference]);
      const shown = await page.evaluate(readWholeCanvas, null);
      await check(t, `${s.name}: a ${s.touch ? 'tap' : 'click'} on EASY starts the first stage`, shared.reference.has(shown.hash), `hash ${shown.hash}`);
      if (s.noOffscreen) {
        const q = await page.evaluate(() => ({ from: performance.now(), timers: window.__waits.timers }));
        await new Promise((r) => setTimeout(r, 1000));
        const w = await page.evaluate((q0) => ({ ticks: window.__probe.presents().filter((v) => v > q0.from).length,
          timers: window.__waits.timers - q0.timers }), q);
        await check(t, `${s.name}: with no Atomics.waitAsync the loop waits on timers, and the ticks keep coming`,
          w.ticks >= 40 && w.timers >= w.ticks / 2, `${w.ticks} ticks and ${w.timers} timers in 1 s`);
      }
      // A drag from the middle of the field to its left side brings the bar along.
      const from = at({ x: 250, y: 300 });
      const to = at({ x: 30, y: 300 });
      const barAtLeft = () => until(page, (r) => window.__readCanvas(r).left === 0, regions.bar);
      if (s.touch) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y }] });
        for (let i = 1; i <= 5; i++)
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x + ((to.x - from.x) * i) / 5, y: from.y }] });
        await barAtLeft();
        const r = await page.evaluate(readCanvas, regions.bar);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await check(t, `${s.name}: a drag moves the bar to the field's left edge`, r.left === 0, `bar's left end at ${r.left}`);
      } else {
        await page.mouse.move(from.x, from.y);
        await page.mouse.move(to.x, to.y, { steps: 5 });
        await barAtLeft();
        const r = await page.evaluate(readCanvas, regions.bar);
        await check(t, `${s.name}: the mouse moves the bar to the field's left edge`, r.left === 0, `bar's left end at ${r.left}`);
      }
      if (s.resizeTo) {
        const layoutBefore = await page.evaluate(() => window.__probe.layout());
        await page.setViewportSize(s.resizeTo);
        await page.waitForFunction((b) => window.__probe.layout().scale !== b.scale, layoutBefore, { polling: 'raf' });
        ({ box, view } = await checkFit(t, page, `${s.name} resized to ${s.resizeTo.width}x${s.resizeTo.height} in play`));
      }
    } finally {
      await context.close();
    }
  });
}

test('no console error, page error or failed request', () => noProblems(problems));
