// The page played with a pad alone: it costs nothing while none is plugged
// in; then the right stick and the south button choose EASY, the south button
// launches, the d-pad and the left stick move the bar, the balls are let go
// and the south button takes the result picture away; Start pauses and goes
// on; Back leaves fullscreen.
'use strict';
const { test } = require('node:test');
const { sharedBrowser, openPage, noProblems, waitForMenu } = require('../lib/browser.js');
const { check, fmt } = require('../lib/check.js');
const { barRows, barRightClamp, regions } = require('../lib/config.js');
const { fieldBox, fieldPoint } = require('../lib/geometry.js');
const { readCanvas, readWholeCanvas, positions } = require('../lib/instrument.js');
const { referencePictures } = require('../lib/reference.js');

// A game pad as the browser's Gamepad API shows one (a standard mapping:
// buttons 0 south, 8 Back, 9 Start, 14 and 15 the d-pad's left and right; axes 0 the
// left stick's x, 2 and 3 the right stick), plugged in by the test. Counts the
// page's reads of the pads.
function fakeGamepad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let plugged = false;
  let reads = 0;
  navigator.getGamepads = () => { reads++; return [plugged ? pad : null, null, null, null]; };
  const announce = (type) => {
    const e = new Event(type);
    Object.defineProperty(e, 'gamepad', { value: pad });
    window.dispatchEvent(e);
  };
  const changed = () => { pad.timestamp++; };
  // Whether the page listens for pads: the browser polls them while it does.
  const listening = new Set();
  const add = window.addEventListener;
  const remove = window.removeEventListener;
  window.addEventListener = function (type, f, ...rest) {
    if (type === 'gamepadconnected') listening.add(f);
    return add.call(this, type, f, ...rest);
  };
  window.removeEventListener = function (type, f, ...rest) {
    if (type === 'gamepadconnected') listening.delete(f);
    return remove.call(this, type, f, ...rest);
  };
  window.__pad = {
    plug() { plugged = true; pad.connected = true; changed(); announce('gamepadconnected'); },
    unplug() { plugged = false; pad.connected = false; changed(); announce('gamepaddisconnected'); },
    button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; changed(); },
    axis(i, v) { pad.axes[i] = v; changed(); },
    // Holds an axis for ms by the page's own clock, then lets it go.
    push(i, v, ms) { window.__pad.axis(i, v); return new Promise((r) => setTimeout(() => { window.__pad.axis(i, 0); r(); }, ms)); },
    reads: () => reads,
    listening: () => listening.size > 0,
  };
}

const problems = [];
const shared = sharedBrowser(() => referencePictures());

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('pads', async (t) => {
  const { context, page } = await openPage(shared.browser, { problems, label: 'gamepad', init: [fakeGamepad] });
  // Run in the page as a pad's input is to the shared.browser, no user gesture
  // (page.evaluate and page.waitForFunction run as one, which would let the
  // page go fullscreen): so the waits here wait in the page.
  const cdp = await context.newCDPSession(page);
  const inPage = async (fn, arg) => {
    const r = await cdp.send('Runtime.evaluate', { expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true,
      returnByValue: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text);
    return r.result.value;
  };
  // fn(arg)'s first truthy value in the page, looked at every display frame, or its last after ms.
  const untilInPage = (fn, arg, ms = 5000) => inPage(`(a) => window.__until(() => (${fn})(a), ${ms})`, arg);
  // Until the game has handed n more pictures over.
  const ticks = async (n) => {
    const from = await inPage(() => performance.now());
    return untilInPage((a) => window.__probe.presents().filter((v) => v > a.from).length >= a.n, { from, n });
  };
  const pad = (f, ...args) => inPage((a) => window.__pad[a.f](...a.args), { f, args });
  // A press as long as a quick thumb's.
  const press = async (b) => { await pad('button', b, true); await sleep(60); await pad('button', b, false); await sleep(60); };
  const south = 0;
  const back = 8;
  const start = 9;
  try {
    await page.goto(`http://127.0.0.1:${shared.served.port}/`);
    await waitForMenu(page);
    // The page starts listening for pads once its start is over (2 s).
    await untilInPage(() => window.__pad.listening(), null, 4000);
    const idleFrom = await pad('reads');
    await sleep(2000);
    const idleReads = (await pad('reads')) - idleFrom;
    await check(t, 'with no pad plugged in, the page does not read the pads', idleReads === 0, `${idleReads} reads in 2 s of the menu`);
    // While the mouse is in use the page does not listen for pads; once it
    // has rested two seconds, it listens again.
    const idleListening = await pad('listening');
    const { box } = await fieldBox(page);
    for (let i = 0; i < 10; i++) {
      await page.mouse.move(box.x + box.width * (0.1 + 0.08 * i), box.y + box.height * 0.9);
      await sleep(50);
    }
    // Left where the pad's pointer starts, which goes on from the mouse's.
    const middle = fieldPoint(box, { x: 250, y: 210 });
    await page.mouse.move(middle.x, middle.y);
    const mouseListening = await pad('listening');
    await sleep(2500);
    const restedListening = await pad('listening');
    await check(t, 'pads are listened for but while the mouse is in use', idleListening && !mouseListening && restedListening,
      `listening: idle ${idleListening}, moving the mouse ${mouseListening}, 2.5 s after ${restedListening}`);

    // Plugged in: until the page reads it.
    const plugFrom = await pad('reads');
    await pad('plug');
    await untilInPage((a) => window.__pad.reads() > a, plugFrom);
    // The pointer starts in the middle of the field (250, 210): full up to
    // the top edge, then down at a twentieth of full speed (25 field pixels a
    // second) for 4.8 s, into EASY's row (y 90 to 150).
    await pad('push', 3, -1, 1000);
    await pad('push', 3, 0.2 + 0.8 * Math.sqrt(0.05), 4800);
    await press(south);
    await untilInPage((want) => want.includes(window.__readCanvas(null, true).hash), [...shared.reference]);
    const shown = await inPage(readWholeCanvas, null);
    await check(t, 'pad: the right stick and the south button choose EASY', shared.reference.has(shown.hash), `hash ${shown.hash}`);

    await press(south);
    const launched = positions(await inPage((r) => window.__sample(r, 20, 40), regions.below));
    await check(t, 'pad: the south button launches the ball', launched >= 3, `${launched} ball positions seen`);

    // Start pauses: the field stands still, ball and faces, until Start again.
    const whole = async () => (await inPage(readWholeCanvas, null)).hash;
    await press(start);
    const pausedA = await whole();
    await sleep(600);
    const pausedB = await whole();
    await press(start);
    await sleep(300);
    const goneOn = await whole();
    await check(t, 'pad: Start pauses the game and goes on', pausedA === pausedB && goneOn !== pausedB,
      `paused ${pausedA === pausedB ? 'still' : 'moving'}, then ${goneOn !== pausedB ? 'moving' : 'still'}`);

    const barAt = async () => (await inPage(readCanvas, regions.bar)).left;
    const moves = [];
    const want = [0, barRightClamp, 0, barRightClamp];
    for (const [i, [what, hold, release]] of [
      ['d-pad left', () => pad('button', 14, true), () => pad('button', 14, false)],
      ['d-pad right', () => pad('button', 15, true), () => pad('button', 15, false)],
      ['left stick left', () => pad('axis', 0, -1), () => pad('axis', 0, 0)],
      ['left stick right', () => pad('axis', 0, 0.6), () => pad('axis', 0, 0)],
    ].entries()) {
      await hold();
      // Held until the bar reaches the wall (it takes well under a second).
      await untilInPage((a) => window.__readCanvas(a.r).left === a.want, { r: regions.bar, want: want[i] }, 3000);
      moves.push([what, await barAt()]);
      await release();
    }
    await check(t, 'pad: the d-pad and the left stick move the bar to each wall', moves.every(([, at], i) => at === want[i]),
      moves.map(([what, at]) => `${what}: ${at}`).join(', '));
    // The right stick moves the pointer, which the bar follows.
    const stickFrom = await barAt();
    await pad('push', 2, -1, 600);
    await untilInPage((a) => window.__readCanvas(a.r).left < a.from - 100, { r: regions.bar, from: stickFrom }, 2000);
    const stickTo = await barAt();
    await check(t, 'pad: the right stick moves the pointer, and the bar after it', stickTo < stickFrom - 100,
      `bar's left end from ${stickFrom} to ${stickTo}`);

    // Every ball let go: the bar held away from the ball as it comes down,
    // the south button pressed for each new one (about every second), until
    // the result picture. The ball is looked at every 40 ms, a player's pace.
    const lane = { left: 0, top: 300, right: 500, bottom: barRows.top - 1 };
    const strip = { left: 0, top: 285, right: 170, bottom: 345 };
    let pictured = false;
    const playedFrom = Date.now();
    let side = 0;
    for (let i = 0; Date.now() - playedFrom < 120000; i++) {
      if ((await inPage(readCanvas, strip)).lit > 2000) { pictured = true; break; }
      const ball = await inPage(readCanvas, lane);
      const away = ball.lit && ball.left < 250 ? 15 : ball.lit ? 14 : side;
      if (away !== side) {
        if (side) await pad('button', side, false);
        await pad('button', away, true);
        side = away;
      }
      if (i % 25 === 0) await press(south);
      await sleep(40);
    }
    if (side) await pad('button', side, false);
    await check(t, 'pad: with the balls let go the game ends on its picture', pictured, `after ${fmt((Date.now() - playedFrom) / 1000)} s`);
    await press(south);
    // The menu's buttons pulse, and are dark at the bottom of each pulse:
    // looked at until they are lit.
    await untilInPage((r) => window.__readCanvas(r).lit > 1000, regions.buttons, 2000);
    const menuBack = await inPage(() => ({ strip: window.__readCanvas({ left: 0, top: 0, right: 170, bottom: 420 }).lit,
      buttons: window.__readCanvas({ left: 175, top: 100, right: 325, bottom: 270 }).lit }));
    await check(t, 'pad: the south button takes the result picture away, back to the menu', pictured && menuBack.strip === 0 &&
      menuBack.buttons > 1000, `lit pixels: ${menuBack.strip} beside the buttons, ${menuBack.buttons} on them`);

    // Back: browsers go fullscreen only after a click, tap or key, so from
    // the pad it only leaves fullscreen. Each time, a few ticks for the page
    // to act on it.
    const gesture = await inPage(() => navigator.userActivation.isActive);
    await press(back);
    await ticks(25);
    const notFull = await inPage(() => !document.fullscreenElement);
    await page.locator('#fullscreen').click();
    await untilInPage(() => document.getElementById('fullscreen').textContent === 'Leave fullscreen');
    await ticks(25);
    await press(back);
    await untilInPage(() => !document.fullscreenElement && document.getElementById('fullscreen').textContent === 'Fullscreen');
    const left = await inPage(() => !document.fullscreenElement && document.getElementById('fullscreen').textContent);
    await check(t, 'pad: Back asks for no fullscreen without a gesture, and leaves fullscreen', !gesture && notFull && left === 'Fullscreen',
      `user activation ${gesture}; after Back ${notFull ? 'not ' : ''}fullscreen; after the button and Back: ${left}`);

    await pad('unplug');
    await ticks(25);
    const goneFrom = await pad('reads');
    await sleep(2000);
    const goneReads = (await pad('reads')) - goneFrom;
    await check(t, 'pad: once it is unplugged the page stops reading the pads', goneReads === 0, `${goneReads} reads in 2 s`);
  } finally {
    await context.close();
  }
});

test('no console error, page error or failed request', () => noProblems(problems));
