#!/usr/bin/env node
// Plays the browser build in headless Chromium and checks what a player sees
// and hears, on a desktop and on phone and laptop screens, offline too; and
// checks the server. Usage: node run.js SITE_DIR REFERENCE_TOOL
// SITE_DIR holds the served page; REFERENCE_TOOL prints the hashes of the
// pictures the headless backend shows after the same click on EASY.
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web', 'site'));
const referenceTool = process.argv[3] || path.join(__dirname, '..', '..', 'build', 'tests', 'morvane_web_reference');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
// A click inside the EASY button, in field pixels, and how long the reference runs.
const easy = { x: 250, y: 120 };
const referenceSeconds = 30;
const field = { w: 500, h: 420 };
// Where the bar is drawn below the ball's lowest reach, and where the right clamp puts it.
const barRows = { top: 373, bottom: 384 };
const barRightClamp = 500 - 132;

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function stats(gaps) {
  const s = [...gaps].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * (s.length - 1)))];
  return { n: s.length, median: at(0.5), p99: at(0.99), max: s[s.length - 1] };
}
const fmt = (v) => v.toFixed(1);

// Runs in the page before its own scripts: keeps the audio contexts, counts
// the non-silent samples that reach the page's audio output, and reads the canvas.
function instrumentPage() {
  // states: every state a context goes through, in order.
  window.__audio = { contexts: [], loudSamples: 0, states: [] };
  const Base = window.AudioContext;
  // Headless Chromium lets audio start without a gesture; a browser on a
  // desktop does not. Start every context locked, as there, so that the game
  // has to unlock it with the click that makes its first sound.
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.suspend();
      window.__audio.contexts.push(this);
      this.addEventListener('statechange', () => window.__audio.states.push(this.state));
    }
  };
  // The timers and scheduler tasks the page sets, counted: the loop's waits
  // take none where the page is cross-origin isolated.
  window.__waits = { timers: 0, tasks: 0 };
  const setTimer = window.setTimeout;
  window.setTimeout = function (...args) {
    window.__waits.timers++;
    return setTimer.apply(this, args);
  };
  if (window.scheduler && scheduler.postTask) {
    const postTask = scheduler.postTask.bind(scheduler);
    scheduler.postTask = (...args) => {
      window.__waits.tasks++;
      return postTask(...args);
    };
  }
  // Whatever the page connects to a context's output goes through a tap that
  // counts the samples other than zero and passes them on unchanged.
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  AudioNode.prototype.connect = function (to, ...rest) {
    if (!(to instanceof AudioDestinationNode)) return connect.call(this, to, ...rest);
    let tap = taps.get(to);
    if (!tap) {
      tap = to.context.createScriptProcessor(1024, 2, 2);
      tap.onaudioprocess = (e) => {
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
          const data = e.inputBuffer.getChannelData(c);
          e.outputBuffer.copyToChannel(data, c);
          for (const v of data) if (v !== 0) window.__audio.loudSamples++;
        }
      };
      connect.call(tap, to);
      taps.set(to, tap);
    }
    connect.call(this, tap, ...rest);
    return to;
  };
  // The field as the canvas shows it, one sample per field pixel whatever
  // multiple of the field the canvas holds: FNV-1a of its RGB bytes (the
  // reference tool's hash), and in a region the count of lit pixels, a sum
  // that changes when they move, and the leftmost lit column.
  // What the canvas shows is drawn into the surface it handed its drawing to.
  const surface = () => (window.Module && Module.morvane && Module.morvane.surface) || document.getElementById('canvas');
  window.__readCanvas = (region, withHash) => {
    const c = surface();
    const k = c.width / 500;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const px = (x, y) => (y * k * c.width + x * k) * 4;
    let hash = null;
    if (withHash) {
      let h = 2166136261;
      for (let y = 0; y < 420; y++)
        for (let x = 0; x < 500; x++)
          for (let i = px(x, y), e = i + 3; i < e; i++) h = Math.imul(h ^ d[i], 16777619) >>> 0;
      hash = h.toString(16).padStart(8, '0');
    }
    let lit = 0;
    let sum = 0;
    let left = null;
    if (region) {
      for (let y = region.top; y < region.bottom; y++)
        for (let x = region.left; x < region.right; x++) {
          const i = px(x, y);
          const v = d[i] + d[i + 1] + d[i + 2];
          if (v) {
            lit++;
            sum += v * (x + 1) * (y + 1);
            if (left === null || x < left) left = x;
          }
        }
    }
    return { hash, width: c.width, height: c.height, k, lit, sum, left };
  };
  // Whether the canvas holds exactly the pixels the game handed over, sampled
  // per field pixel, but for the rectangles still waiting for the next paint.
  // A frame with most of the field waiting proves nothing: such frames are skipped.
  window.__canvasIsField = (tries = 0) => new Promise((resolve) => requestAnimationFrame(() => {
    const probe = Module.morvane.probe;
    const rects = probe.pending();
    const waiting = rects.reduce((n, r) => n + r[2] * r[3], 0);
    if (waiting > 500 * 420 / 4) {
      if (tries < 60) return resolve(window.__canvasIsField(tries + 1));
      return resolve({ ok: false, differ: -2 });
    }
    const c = surface();
    const k = c.width / 500;
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const want = probe.field();
    if (!want || !want.length) return resolve({ ok: false, differ: -1 });
    const pending = (x, y) => rects.some((r) => x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]);
    let differ = 0;
    for (let y = 0; y < 420; y++)
      for (let x = 0; x < 500; x++) {
        const a = (y * k * c.width + x * k) * 4;
        const b = (y * 500 + x) * 4;
        if ((shown[a] !== want[b] || shown[a + 1] !== want[b + 1] || shown[a + 2] !== want[b + 2]) && !pending(x, y)) differ++;
      }
    resolve({ ok: differ === 0, differ });
  }));
}
const readCanvas = (region) => window.__readCanvas(region, false);
const readWholeCanvas = (region) => window.__readCanvas(region, true);

// The field's place on the page, in CSS pixels, and the page's own choice of scale.
async function fieldBox(page) {
  const box = await page.locator('#canvas').boundingBox();
  const view = await page.evaluate(() => ({
    w: document.documentElement.clientWidth, h: document.documentElement.clientHeight,
    dpr: window.devicePixelRatio, layout: window.morvaneLayout,
  }));
  return { box, view };
}
const fieldPoint = (box, p) => ({ x: box.x + ((p.x + 0.5) / field.w) * box.width, y: box.y + ((p.y + 0.5) / field.h) * box.height });

// Device pixels of the canvas and its frame on screen: for a whole scale s,
// every s x s block of the field must be one colour (columns and rows of equal
// width, none blurred); the t device pixels round the field must all be the
// walls' dim colour, and the pixel beyond them the page's black.
const wallsColour = [0x3c, 0x34, 0x3a];
async function screenPixels(page, box, dpr, s, t) {
  const png = await page.screenshot({ scale: 'device' });
  const field = { x: Math.round(box.x * dpr), y: Math.round(box.y * dpr), w: Math.round(box.width * dpr), h: Math.round(box.height * dpr) };
  return page.evaluate(async ({ data, s, t, field, walls }) => {
    const blob = new Blob([Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0))], { type: 'image/png' });
    // The field with t + 1 pixels round it (beyond the screen's edge they read as black).
    const m = t + 1;
    const bmp = await createImageBitmap(blob, field.x - m, field.y - m, field.w + 2 * m, field.h + 2 * m);
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    const d = g.getImageData(0, 0, bmp.width, bmp.height).data;
    const at = (x, y) => ((y + m) * bmp.width + x + m) * 4;
    let mixed = 0;
    let blocks = 0;
    for (let by = 0; s && by + s <= field.h; by += s)
      for (let bx = 0; bx + s <= field.w; bx += s) {
        blocks++;
        const first = at(bx, by);
        let same = true;
        for (let y = by; y < by + s && same; y++)
          for (let x = bx; x < bx + s; x++) {
            const i = at(x, y);
            if (d[i] !== d[first] || d[i + 1] !== d[first + 1] || d[i + 2] !== d[first + 2]) { same = false; break; }
          }
        if (!same) mixed++;
      }
    // Round the field, by how far outside it a pixel is (1 to t: the frame, t + 1: beyond).
    const ring = { n: 0, off: 0 };
    const beyond = { n: 0, off: 0 };
    for (let y = -m; y < field.h + m; y++)
      for (let x = -m; x < field.w + m; x++) {
        const out = Math.max(-x, -y, x - field.w + 1, y - field.h + 1, 0);
        if (!out) continue;
        const i = at(x, y);
        const want = out <= t ? walls : [0, 0, 0];
        const r = out <= t ? ring : beyond;
        r.n++;
        if (d[i] !== want[0] || d[i + 1] !== want[1] || d[i + 2] !== want[2]) r.off++;
      }
    let lit = 0;
    for (let y = 0; y < field.h; y++)
      for (let x = 0; x < field.w; x++) {
        const i = at(x, y);
        if (d[i] || d[i + 1] || d[i + 2]) lit++;
      }
    return { width: field.w, height: field.h, blocks, mixed, ring, beyond, lit };
  }, { data: png.toString('base64'), s, t, field, walls: wallsColour });
}

// Checks the field's size and place: whole in the viewport, at the scale the
// page means to use, and for a whole scale sharp device-pixel blocks.
async function checkFit(page, label) {
  // First, while a new size may have just cleared the canvas: all of the field must be back at once.
  const same = await page.evaluate(() => window.__canvasIsField());
  check(`${label}: the canvas shows all the game drew`, same.ok, `${same.differ} field pixels differ`);
  const { box, view } = await fieldBox(page);
  const L = view.layout;
  const t = L.frame / view.dpr;
  const inside = box.x - t >= -0.01 && box.y - t >= -0.01 && box.x + box.width + t <= view.w + 0.01 &&
    box.y + box.height + t <= view.h + 0.01;
  check(`${label}: the whole field and its frame are in the viewport`, inside,
    `${fmt(box.width)} x ${fmt(box.height)} at ${fmt(box.x)}, ${fmt(box.y)}, framed by ${fmt(t)}, in ${view.w} x ${view.h}`);
  const devW = Math.round(box.width * view.dpr);
  const devH = Math.round(box.height * view.dpr);
  const u = await screenPixels(page, box, view.dpr, L.smooth ? 0 : L.scale, L.frame);
  check(`${label}: a frame of ${L.frame} device pixels (about a field pixel) in the walls' colour just outside the field, black beyond`,
    L.frame >= 1 && L.frame <= Math.max(1, Math.ceil(L.scale)) && u.ring.off === 0 && u.beyond.off === 0,
    `scale ${fmt(L.scale)}; ${u.ring.off} of ${u.ring.n} frame pixels and ${u.beyond.off} of ${u.beyond.n} beyond it otherwise`);
  if (!L.smooth) {
    check(`${label}: a whole ${L.scale} device pixels a field pixel`, devW === field.w * L.scale && devH === field.h * L.scale,
      `${devW} x ${devH} device pixels at DPR ${view.dpr}`);
    check(`${label}: every field pixel is one ${L.scale} x ${L.scale} block of device pixels`,
      u.mixed === 0, `${u.mixed} of ${u.blocks} blocks mixed`);
  } else {
    const fills = Math.abs(devW - view.w * view.dpr) <= 1 || Math.abs(devH - view.h * view.dpr) <= 30 * view.dpr ||
      Math.abs(devW / field.w - devH / field.h) < 0.01;
    check(`${label}: a smooth fit at ${L.scale.toFixed(3)} (prescale ${L.prescale}), in proportion`, fills &&
      Math.abs(devW / devH - field.w / field.h) < 0.01, `${devW} x ${devH} device pixels`);
  }
  return { box, view };
}

// When the first lit menu frame was painted, in the page's own clock (0 is
// the request for the page): looked for from the moment the page commits, a
// few times a second so as to slow its start as little as may be, and timed
// by the paint itself, which comes a menu animation step (128 ms) from any other.
async function firstMenuFrame(page, url) {
  const buttons = { left: 175, top: 100, right: 325, bottom: 270 };
  await page.goto(url, { waitUntil: 'commit' });
  return (await page.waitForFunction((r) => {
    const probe = window.Module && Module.morvane && Module.morvane.probe;
    const paints = probe && probe.paints;
    if (!paints || paints.length === window.__paintsSeen) return false;
    window.__paintsSeen = paints.length;
    return window.__readCanvas(r).lit > 0 && paints[paints.length - 1];
  }, buttons, { polling: 50, timeout: 30000 })).jsonValue();
}

// The first menu frame of a first visit, in each of a few newly started
// browsers (one visit alone swings by a few hundred ms on a shared machine):
// reports each and their median. A figure to read, not a timed check.
async function firstVisits(port, launch, problems, count = 5) {
  const times = [];
  for (let i = 0; i < count; i++) {
    const browser = await launch();
    try {
      const context = await browser.newContext({ viewport: { width: 1100, height: 960 } });
      const page = await context.newPage();
      watchProblems(page, problems, `first visit ${i + 1}`);
      await page.addInitScript(instrumentPage);
      times.push(await firstMenuFrame(page, `http://127.0.0.1:${port}/`));
    } finally {
      await browser.close();
    }
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`first menu frame: median ${fmt(sorted[count >> 1])} ms after the page was requested ` +
    `(${times.map(fmt).join(', ')}: the first visit in each of ${count} newly started browsers)`);
}

async function waitForMenu(page) {
  const buttons = { left: 175, top: 100, right: 325, bottom: 270 };
  return (await page.waitForFunction((r) => {
    const c = document.getElementById('canvas');
    return c && window.Module && Module.morvane && Module.morvane.probe && window.__readCanvas(r).lit > 0 && performance.now();
  }, buttons, { polling: 10, timeout: 30000 })).jsonValue();
}

function watchProblems(page, problems, label) {
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${label} console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${label} page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`${label} request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`${label} HTTP ${r.status()}: ${r.url()}`); });
}

// The desktop case: what the page plays like with a mouse and keys.
async function desktop(browser, port, sent, reference, problems) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 960 } });
  const page = await context.newPage();
  watchProblems(page, problems, 'desktop');
  await page.addInitScript(instrumentPage);
  try {
    for (const k of Object.keys(sent)) delete sent[k];
    const menuAt = await firstMenuFrame(page, `http://127.0.0.1:${port}/`);
    const loaded = await page.evaluate(() => ({
      title: document.title,
      icon: document.querySelector('link[rel=icon]').href,
      scripts: [...document.scripts].map((s) => s.src).filter(Boolean),
    }));
    check('title is "Morvane"', loaded.title === 'Morvane', loaded.title);
    const icon = await page.request.get(loaded.icon);
    check('favicon is the game icon', icon.ok() && (await icon.body()).equals(fs.readFileSync(path.join(site, 'favicon.ico'))));
    // Everything the first visit takes, the offline copy included, once the worker has it.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    const transfer = Object.values(sent).reduce((n, b) => n + b, 0);
    console.log(`transfer (every file of the first visit, as sent): ${transfer} bytes (${Object.keys(sent).join(', ')}); ` +
      `its first menu frame ${fmt(menuAt)} ms after the page was requested`);
    check('the first visit transfers at most 1.2 MB', transfer > 0 && transfer <= 1.2e6, `${transfer} bytes`);

    // The menu: the buttons fade through their frames, one every 128 ms.
    const buttons = { left: 175, top: 100, right: 325, bottom: 270 };
    const menuShots = new Set();
    const menuLit = [];
    for (let i = 0; i < 12; i++) {
      const r = await page.evaluate(readCanvas, buttons);
      menuShots.add(r.sum);
      menuLit.push(r.lit);
      await sleep(60);
    }
    check('menu buttons are drawn', Math.max(...menuLit) > 1000, `up to ${Math.max(...menuLit)} lit pixels`);
    check('menu buttons fade through their frames', menuShots.size >= 3, `${menuShots.size} distinct pictures`);
    const { box } = await checkFit(page, 'desktop 1100x960');

    // A click on EASY, at the field point scaled to the page.
    const at = (p) => fieldPoint(box, p);
    const audioBefore = await page.evaluate(() =>
      window.__audio.contexts.map((c) => c.state).join(',') + ` ${window.__audio.loudSamples} non-silent samples`);
    await page.mouse.move(at(easy).x, at(easy).y);
    await page.mouse.click(at(easy).x, at(easy).y);
    await sleep(1500);
    const below = { left: 0, top: 285, right: 500, bottom: 345 };
    const shown = await page.evaluate(readWholeCanvas, below);
    const fieldOk = reference.has(shown.hash);
    if (!fieldOk) {
      const png = path.join(os.tmpdir(), 'morvane-easy-mismatch.png');
      fs.writeFileSync(png, await page.locator('#canvas').screenshot());
      console.log(`  the page's field is in ${png}`);
    }
    check('EASY shows the first stage as the headless backend draws it', fieldOk,
      `hash ${shown.hash} among ${reference.size} reference pictures`);
    const audio = await page.evaluate(() => ({
      contexts: window.__audio.contexts.length,
      states: window.__audio.states.join(','),
      loud: window.__audio.loudSamples,
    }));
    // The audio context is made for the first sound, so none may run before a press.
    check('audio is locked and silent before the first click', /^(suspended)? 0 non-silent samples$/.test(audioBefore), audioBefore);
    check('the click unlocks audio and its sound is played',
      audio.contexts === 1 && audio.states.split(',').includes('running') && audio.loud > 1000,
      `${audio.contexts} contexts, states ${audio.states}, ${audio.loud} non-silent samples`);

    // Tab reaches the page's buttons past the game; M and the button switch the sound.
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check('Tab reaches the fullscreen button', focused === 'fullscreen', `focus on ${focused}`);
    await page.keyboard.press('m');
    const off = await page.evaluate(() => ({ label: document.getElementById('sound').textContent, muted: !!Module.morvane.muted }));
    await page.locator('#sound').click();
    const on = await page.evaluate(() => ({ label: document.getElementById('sound').textContent, muted: !!Module.morvane.muted }));
    check('M switches the sound off, the button on again', off.muted && off.label === 'Sound off' && !on.muted &&
      on.label === 'Sound on', `${JSON.stringify(off)} then ${JSON.stringify(on)}`);

    // The sound was switched off and on, which stopped it: the context
    // sleeps after a second of silence, and the next sound (the launched
    // ball's first hit) wakes it.
    await sleep(1500);
    const asleep = await page.evaluate(() => ({ state: window.__audio.contexts[0].state, seen: window.__audio.states.length }));

    // A click launches the ball; it crosses the empty band between bricks and bar.
    check('the band between bricks and bar is empty before the launch', shown.lit === 0, `${shown.lit} lit pixels`);
    await page.mouse.click(at(easy).x, at(easy).y);
    const positions = new Set();
    for (let i = 0; i < 30; i++) {
      const r = await page.evaluate(readCanvas, below);
      if (r.lit) positions.add(r.sum);
      await sleep(40);
    }
    check('a click launches the ball and it moves', positions.size >= 3, `${positions.size} ball positions seen`);
    // The pace, in three quiet seconds: every tick of play hands a picture over.
    const quiet = await page.evaluate(() => ({ from: performance.now(), waits: { ...window.__waits } }));
    await sleep(3000);
    const pace = await page.evaluate((q) => {
      const t = Module.morvane.probe.presents.filter((v) => v > q.from);
      const p = Module.morvane.probe.paints.filter((v) => v > q.from);
      return { ticks: t.slice(1).map((v, i) => v - t[i]), paints: p.length, span: performance.now() - q.from,
        timers: window.__waits.timers - q.waits.timers, tasks: window.__waits.tasks - q.waits.tasks, isolated: crossOriginIsolated };
    }, quiet);
    const tg = stats(pace.ticks);
    console.log(`tick gaps in play: median ${fmt(tg.median)} ms, p99 ${fmt(tg.p99)} ms, max ${fmt(tg.max)} ms over ${tg.n}; ` +
      `${pace.paints} paints of the canvas`);
    check('ticks keep coming in play', tg.n > 50, `${tg.n} ticks in 3 s`);
    check('the page is cross-origin isolated, and in play its loop waits with no timer or task of its own',
      pace.isolated && pace.timers + pace.tasks < tg.n / 10,
      `isolated ${pace.isolated}; ${pace.timers} timers and ${pace.tasks} scheduler tasks for ${tg.n + 1} ticks`);
    const woken = await page.evaluate((from) => window.__audio.states.slice(from).join(','), asleep.seen);
    check('the audio context sleeps in silence and a sound wakes it', asleep.state === 'suspended' &&
      woken.split(',').includes('running'), `${asleep.state} after 1.5 s of silence, then ${woken || 'no change'}`);
    check('the canvas is painted at most once a display frame', pace.paints > 0 && pace.paints <= pace.span / 1000 * 61 + 1 &&
      pace.paints < tg.n, `${pace.paints} paints for ${tg.n + 1} ticks`);

    // A drag that leaves the canvas still moves the bar: pressed on the field,
    // then one move far to the right of the canvas takes it to its right clamp.
    const bar = { left: 0, top: barRows.top, right: 500, bottom: barRows.bottom };
    const barBefore = await page.evaluate(readCanvas, bar);
    await page.mouse.move(at({ x: 250, y: 300 }).x, at({ x: 250, y: 300 }).y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width + 150, at({ x: 250, y: 300 }).y, { steps: 1 });
    await sleep(300);
    const barAfter = await page.evaluate(readCanvas, bar);
    await page.mouse.up();
    check('a drag off the canvas takes the bar to its right clamp', barBefore.left < barRightClamp && barAfter.left === barRightClamp,
      `bar's left end at ${barBefore.left}, then ${barAfter.left}`);

    // The arrow keys: while Left is held the bar leaves the mouse and slides
    // to the left edge (the ball's lowest reach, y 372, stays above these rows).
    const barLeft = { left: 0, top: barRows.top, right: 150, bottom: barRows.bottom };
    await page.mouse.move(at({ x: 250, y: 300 }).x, at({ x: 250, y: 300 }).y);
    await sleep(200);
    const beforeKey = await page.evaluate(readCanvas, barLeft);
    await page.keyboard.down('ArrowLeft');
    await sleep(400);
    const heldKey = await page.evaluate(readCanvas, barLeft);
    await page.keyboard.up('ArrowLeft');
    check('the Left arrow key moves the bar', beforeKey.lit === 0 && heldKey.lit > 500,
      `lit pixels left of the bar's place: ${beforeKey.lit} before, ${heldKey.lit} with the key held`);

    if (process.env.MORVANE_SCREENSHOT) await page.screenshot({ path: process.env.MORVANE_SCREENSHOT });

    // Fullscreen from its button: the field then fits the whole screen.
    await page.locator('#fullscreen').click();
    // Until the page has heard of it: the element is set a frame before the event.
    await page.waitForFunction(() => document.fullscreenElement && document.getElementById('fullscreen').textContent === 'Leave fullscreen',
      null, { timeout: 5000 }).catch(() => {});
    const full = await page.evaluate(() => !!document.fullscreenElement && document.getElementById('fullscreen').textContent);
    check('the fullscreen button takes the screen', full === 'Leave fullscreen', String(full));
    if (full) await checkFit(page, 'fullscreen');
  } finally {
    await context.close();
  }
}

// Screens of every kind: the field whole and sharp, a press starts EASY and a
// drag moves the bar, by touch where the screen is a phone's.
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

async function onScreen(browser, port, reference, problems, s) {
  const context = await browser.newContext({ viewport: s.viewport, deviceScaleFactor: s.dpr, hasTouch: !!s.touch, isMobile: !!s.touch });
  const page = await context.newPage();
  watchProblems(page, problems, s.name);
  await page.addInitScript(instrumentPage);
  if (s.noOffscreen) {
    await page.addInitScript(() => {
      delete HTMLCanvasElement.prototype.transferControlToOffscreen;
      delete Atomics.waitAsync;
    });
  }
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await waitForMenu(page);
    const drawnIn = await page.evaluate(() => (Module.morvane.surface === document.getElementById('canvas') ? 'canvas' : Module.morvane.surface.constructor.name));
    check(`${s.name}: the field is drawn ${s.noOffscreen ? 'in the canvas itself' : 'through an OffscreenCanvas'}`,
      drawnIn === (s.noOffscreen ? 'canvas' : 'OffscreenCanvas'), drawnIn);
    let { box, view } = await checkFit(page, s.name);
    if (s.touch) {
      const caption = await page.evaluate(() => document.getElementById('caption').innerText);
      check(`${s.name}: the caption tells how to play by touch`, /tap/i.test(caption) && /drag/i.test(caption) && !/mouse/i.test(caption), caption.trim());
    }
    // The photosensitivity note, for the mouse and for touch: whole in view, clear of the field and its frame.
    const note = await page.evaluate(() => {
      const n = document.getElementById('note');
      const r = n.getBoundingClientRect();
      return { text: n.innerText, x: r.x, y: r.y, w: r.width, h: r.height };
    });
    const t = view.layout.frame / view.dpr;
    const clear = note.x >= box.x + box.width + t || note.x + note.w <= box.x - t || note.y >= box.y + box.height + t ||
      note.y + note.h <= box.y - t;
    check(`${s.name}: the photosensitivity note shows whole, clear of the field`, /photosensitivity/i.test(note.text) && note.w > 0 &&
      note.x >= 0 && note.y >= 0 && note.x + note.w <= view.w && note.y + note.h <= view.h && clear,
      `${fmt(note.w)} x ${fmt(note.h)} at ${fmt(note.x)}, ${fmt(note.y)}`);
    const at = (p) => fieldPoint(box, p);
    if (s.touch) await page.touchscreen.tap(at(easy).x, at(easy).y);
    else await page.mouse.click(at(easy).x, at(easy).y);
    await sleep(1500);
    const shown = await page.evaluate(readWholeCanvas, null);
    check(`${s.name}: a ${s.touch ? 'tap' : 'click'} on EASY starts the first stage`, reference.has(shown.hash), `hash ${shown.hash}`);
    if (s.noOffscreen) {
      const q = await page.evaluate(() => ({ from: performance.now(), timers: window.__waits.timers }));
      await sleep(1000);
      const w = await page.evaluate((q0) => ({ ticks: Module.morvane.probe.presents.filter((v) => v > q0.from).length,
        timers: window.__waits.timers - q0.timers }), q);
      check(`${s.name}: with no Atomics.waitAsync the loop waits on timers, and the ticks keep coming`,
        w.ticks >= 40 && w.timers >= w.ticks / 2, `${w.ticks} ticks and ${w.timers} timers in 1 s`);
    }
    // A drag from the middle of the field to its left side brings the bar along.
    const bar = { left: 0, top: barRows.top, right: 500, bottom: barRows.bottom };
    const from = at({ x: 250, y: 300 });
    const to = at({ x: 30, y: 300 });
    if (s.touch) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y }] });
      for (let i = 1; i <= 5; i++)
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x + ((to.x - from.x) * i) / 5, y: from.y }] });
      await sleep(300);
      const r = await page.evaluate(readCanvas, bar);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      check(`${s.name}: a drag moves the bar to the field's left edge`, r.left === 0, `bar's left end at ${r.left}`);
    } else {
      await page.mouse.move(from.x, from.y);
      await page.mouse.move(to.x, to.y, { steps: 5 });
      await sleep(300);
      const r = await page.evaluate(readCanvas, bar);
      check(`${s.name}: the mouse moves the bar to the field's left edge`, r.left === 0, `bar's left end at ${r.left}`);
    }
    if (s.resizeTo) {
      const before = await page.evaluate(() => window.morvaneLayout);
      await page.setViewportSize(s.resizeTo);
      await page.waitForFunction((b) => window.morvaneLayout.scale !== b.scale, before, { polling: 'raf' });
      ({ box, view } = await checkFit(page, `${s.name} resized to ${s.resizeTo.width}x${s.resizeTo.height} in play`));
    }
  } finally {
    await context.close();
  }
}

// After one visit the page starts with the server gone, and a new version
// served later replaces the kept one.
async function offline(browser) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-site-'));
  fs.cpSync(site, work, { recursive: true });
  let { server, port } = await serve(work);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(instrumentPage);
  const stop = () => new Promise((r) => { server.closeAllConnections(); server.close(r); });
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await waitForMenu(page);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => {
      if (navigator.serviceWorker.controller) r(); else navigator.serviceWorker.addEventListener('controllerchange', r);
    })));
    await stop();
    await context.setOffline(true);
    await page.reload();
    await waitForMenu(page).then(() => check('with the server gone, the page starts from what the first visit kept', true),
      (e) => check('with the server gone, the page starts from what the first visit kept', false, e.message));
    // The kept page keeps its headers, and with them its precise wait.
    const isolated = await page.evaluate(() => crossOriginIsolated);
    check('offline, the kept page is still cross-origin isolated', isolated === true, String(isolated));

    // A new version: another page and worker (a new list makes a new worker).
    for (const f of ['index.html', 'sw.js']) for (const e of ['.br', '.gz']) fs.rmSync(path.join(work, f + e), { force: true });
    const html = fs.readFileSync(path.join(work, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(work, 'index.html'), html.replace('<title>', '<meta name="morvane-test" content="later"><title>'));
    const isLater = () => !!document.querySelector('meta[name=morvane-test]');
    const sw = fs.readFileSync(path.join(work, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(work, 'sw.js'), sw.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-later'"));
    ({ server } = await serve(work, port));
    await context.setOffline(false);
    await page.reload();
    await waitForMenu(page);
    const later = await page.evaluate(isLater);
    check('a new version served shows at the next visit', later);
    await page.evaluate(() => new Promise((r) => {
      const look = () => caches.keys().then((k) => (k.some((n) => n.endsWith('-later')) && k.length === 1 ? r() : setTimeout(look, 50)));
      look();
    }));
    await stop();
    await context.setOffline(true);
    await page.reload();
    await waitForMenu(page);
    const kept = await page.evaluate(isLater);
    check('offline after that, the new version starts', kept);
  } finally {
    await context.close();
    if (server.listening) await stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The server as `make serve-web` runs it, in a folder that also holds a link
// out of it and a named pipe.
async function server() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-serve-'));
  fs.cpSync(site, work, { recursive: true });
  fs.symlinkSync('/etc/hostname', path.join(work, 'outside.html'));
  execFileSync('mkfifo', [path.join(work, 'pipe.js')]);
  const port = await new Promise((r) => { const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => r(p)); }); });
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'serve.js'), work, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((r) => child.stdout.once('data', r));
  const ask = (method, p, headers = {}) => new Promise((resolve) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: p, headers }, (res) => {
      let n = 0;
      res.on('data', (b) => { n += b.length; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, bytes: n }));
    });
    req.setTimeout(3000, () => { req.destroy(); resolve({ status: 'no answer in 3 s' }); });
    req.on('error', (e) => resolve({ status: e.code }));
    req.end();
  });
  const wasm = fs.readdirSync(work).find((n) => /^morvane\.[0-9a-f]{16}\.wasm$/.test(n));
  const cases = [
    { what: 'a NUL in the path', method: 'GET', path: '/a%00.html', status: 404 },
    { what: 'a link out of the folder', method: 'GET', path: '/outside.html', status: 404 },
    { what: 'a named pipe', method: 'GET', path: '/pipe.js', status: 404 },
    { what: 'a dot dot', method: 'GET', path: '/..%2f..%2fetc%2fhostname', status: 404 },
    { what: 'HEAD /', method: 'HEAD', path: '/', status: 200, header: ['content-type', /^text\/html/] },
    { what: 'POST /', method: 'POST', path: '/', status: 405, header: ['allow', /^GET, HEAD$/] },
    { what: 'DELETE of the program', method: 'DELETE', path: `/${wasm}`, status: 405 },
    { what: 'the page, taking Brotli', method: 'GET', path: '/', headers: { 'accept-encoding': 'gzip, br' }, status: 200,
      header: ['content-encoding', /^br$/], cache: /no-cache/ },
    { what: 'the page, cross-origin isolated', method: 'GET', path: '/', status: 200,
      header: ['cross-origin-opener-policy', /^same-origin$/], also: ['cross-origin-embedder-policy', /^require-corp$/] },
    { what: 'the program, taking gzip', method: 'GET', path: `/${wasm}`, headers: { 'accept-encoding': 'gzip' }, status: 200,
      header: ['content-encoding', /^gzip$/], cache: /max-age=31536000.*immutable/ },
    { what: 'the program, plain', method: 'GET', path: `/${wasm}`, status: 200, header: ['content-type', /^application\/wasm/] },
  ];
  try {
    for (const c of cases) {
      const r = await ask(c.method, c.path, c.headers);
      const after = await ask('GET', '/');
      const headerOk = [c.header, c.also].every((h) => !h || h[1].test(r.headers && r.headers[h[0]] || ''));
      const cacheOk = !c.cache || c.cache.test(r.headers && r.headers['cache-control'] || '');
      check(`server: ${c.what} gets ${c.status}, and the server goes on`, r.status === c.status && headerOk && cacheOk &&
        after.status === 200 && (c.method !== 'HEAD' || r.bytes === 0),
        `${r.status}${[c.header, c.also].filter(Boolean).map((h) => `, ${h[0]} ${r.headers && r.headers[h[0]]}`).join('')}, then ${after.status}`);
    }
    // 200 clients that ask for the program and read nothing: the server must
    // not hold the file for each of them.
    const rss = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${child.pid}/status`, 'utf8'))[1]) * 1024;
    const before = rss();
    const sockets = [];
    for (let i = 0; i < 200; i++) {
      const s = net.connect(port, '127.0.0.1');
      s.on('error', () => {});
      s.write(`GET /${wasm} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`);
      s.pause();
      sockets.push(s);
    }
    let peak = before;
    for (let i = 0; i < 20; i++) {
      await sleep(100);
      peak = Math.max(peak, rss());
    }
    const during = await ask('GET', '/');
    // Then they read, slowly, a little each.
    for (let i = 0; i < 10; i++) {
      for (const s of sockets) { s.resume(); s.pause(); }
      await sleep(100);
      peak = Math.max(peak, rss());
    }
    for (const s of sockets) s.destroy();
    const size = fs.statSync(path.join(work, wasm)).size;
    // Holding the file once per client would be 200 times its size.
    check('server: memory stays flat while 200 slow clients read the program', peak - before < (200 * size) / 5 && during.status === 200,
      `${fmt((peak - before) / 1e6)} MB more at most (the file is ${fmt(size / 1e6)} MB), a page asked meanwhile got ${during.status}`);
  } finally {
    child.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// While the program is on its way the field is black inside its frame (the
// canvas, not yet painted, must not show the walls' colour under it).
async function loading(browser, port, problems) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 960 } });
  const page = await context.newPage();
  watchProblems(page, problems, 'loading');
  await page.addInitScript(instrumentPage);
  let release;
  const held = new Promise((r) => { release = r; });
  await page.route(/\.wasm$/, async (route) => { await held; await route.continue(); });
  try {
    await page.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'domcontentloaded' });
    const { box, view } = await fieldBox(page);
    const u = await screenPixels(page, box, view.dpr, 0, view.layout.frame);
    check('while the program loads, the field is black in its frame', u.lit === 0 && u.ring.off === 0,
      `${u.lit} of ${u.width * u.height} field pixels not black, ${u.ring.off} of ${u.ring.n} frame pixels off`);
    release();
    await waitForMenu(page);
  } finally {
    release();
    await context.close();
  }
}

// Starts nest one inside the other's pause up to TForm1::StartsNestedMax: that
// many clicks, the last of them on EASY after HARD, and one more on NORMAL,
// which must do nothing. An autoclicker, every click within the pause of the
// one before: the page must live through it and show the game of the last
// click that nested, then play on.
const nestingBound = 500;
const nestedClicks = [...Array(nestingBound - 1).fill({ x: 250, y: 240 }), easy, { x: 250, y: 180 }];
async function nesting(browser, port, problems) {
  const args = nestedClicks.flatMap((p, i) => (i === 0 ? [p.x, p.y, referenceSeconds] : [p.x, p.y])).map(String);
  const nestedReference = new Set(execFileSync(referenceTool, args, { encoding: 'utf8' }).split('\n').filter(Boolean));
  const context = await browser.newContext({ viewport: { width: 1100, height: 960 } });
  const page = await context.newPage();
  watchProblems(page, problems, 'nesting');
  await page.addInitScript(instrumentPage);
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await waitForMenu(page);
    const { box } = await fieldBox(page);
    const at = (p) => fieldPoint(box, p);
    const clickedFrom = performance.now();
    for (const p of nestedClicks) await page.mouse.click(at(p).x, at(p).y);
    const clickingMs = performance.now() - clickedFrom;
    await sleep(1500);
    const below = { left: 0, top: 285, right: 500, bottom: 345 };
    const nested = await page.evaluate(readWholeCanvas, below);
    check(`${nestedClicks.length} clicks in the pauses show the game of click ${nestingBound}, EASY`,
      nestedReference.has(nested.hash),
      `hash ${nested.hash} among ${nestedReference.size} reference pictures; clicked in ${fmt(clickingMs)} ms`);
    await page.mouse.click(at(easy).x, at(easy).y);
    const nestedBall = new Set();
    for (let i = 0; i < 15; i++) {
      const r = await page.evaluate(readCanvas, below);
      if (r.lit) nestedBall.add(r.sum);
      await sleep(40);
    }
    check('after the nested starts the page plays on: a click launches the ball', nestedBall.size >= 3,
      `${nestedBall.size} ball positions seen`);
  } finally {
    await context.close();
  }
}

// A game pad as the browser's Gamepad API shows one (a standard mapping:
// buttons 0 south, 9 Start, 14 and 15 the d-pad's left and right; axes 0 the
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

// The page played with a pad alone: it costs nothing while none is plugged
// in; then the right stick and the south button choose EASY, the south button
// launches, the d-pad and the left stick move the bar, the balls are let go
// and the south button takes the result picture away; Start leaves fullscreen.
async function gamepad(browser, port, reference, problems) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 960 } });
  const page = await context.newPage();
  watchProblems(page, problems, 'gamepad');
  await page.addInitScript(instrumentPage);
  await page.addInitScript(fakeGamepad);
  // Run in the page as a pad's input is to the browser, no user gesture
  // (page.evaluate runs as one, which would let the page go fullscreen).
  const cdp = await context.newCDPSession(page);
  const inPage = async (fn, arg) => {
    const r = await cdp.send('Runtime.evaluate', { expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true,
      returnByValue: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text);
    return r.result.value;
  };
  const pad = (f, ...args) => inPage((a) => window.__pad[a.f](...a.args), { f, args });
  const press = async (b) => { await pad('button', b, true); await sleep(60); await pad('button', b, false); await sleep(60); };
  const south = 0;
  const start = 9;
  try {
    await page.goto(`http://127.0.0.1:${port}/`);
    await waitForMenu(page);
    // The page starts listening for pads once its start is over (2 s).
    const listenFrom = Date.now();
    while (!(await pad('listening')) && Date.now() - listenFrom < 4000) await sleep(100);
    const idleFrom = await pad('reads');
    await sleep(2000);
    const idleReads = (await pad('reads')) - idleFrom;
    check('with no pad plugged in, the page does not read the pads', idleReads === 0, `${idleReads} reads in 2 s of the menu`);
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
    check('pads are listened for but while the mouse is in use', idleListening && !mouseListening && restedListening,
      `listening: idle ${idleListening}, moving the mouse ${mouseListening}, 2.5 s after ${restedListening}`);

    await pad('plug');
    await sleep(200);
    // The pointer starts in the middle of the field (250, 210): full up to
    // the top edge, then down at a twentieth of full speed (25 field pixels a
    // second) for 4.8 s, into EASY's row (y 90 to 150).
    await pad('push', 3, -1, 1000);
    await pad('push', 3, 0.2 + 0.8 * Math.sqrt(0.05), 4800);
    await press(south);
    await sleep(1500);
    const shown = await inPage(readWholeCanvas, null);
    check('pad: the right stick and the south button choose EASY', reference.has(shown.hash), `hash ${shown.hash}`);

    const below = { left: 0, top: 285, right: 500, bottom: 345 };
    await press(south);
    const positions = new Set();
    for (let i = 0; i < 20; i++) {
      const r = await inPage(readCanvas, below);
      if (r.lit) positions.add(r.sum);
      await sleep(40);
    }
    check('pad: the south button launches the ball', positions.size >= 3, `${positions.size} ball positions seen`);

    const bar = { left: 0, top: barRows.top, right: 500, bottom: barRows.bottom };
    const barAt = async () => (await inPage(readCanvas, bar)).left;
    const moves = [];
    for (const [what, hold, release] of [
      ['d-pad left', () => pad('button', 14, true), () => pad('button', 14, false)],
      ['d-pad right', () => pad('button', 15, true), () => pad('button', 15, false)],
      ['left stick left', () => pad('axis', 0, -1), () => pad('axis', 0, 0)],
      ['left stick right', () => pad('axis', 0, 0.6), () => pad('axis', 0, 0)],
    ]) {
      await hold();
      await sleep(1000);
      moves.push([what, await barAt()]);
      await release();
    }
    const want = [0, barRightClamp, 0, barRightClamp];
    check('pad: the d-pad and the left stick move the bar to each wall', moves.every(([, at], i) => at === want[i]),
      moves.map(([what, at]) => `${what}: ${at}`).join(', '));
    // The right stick moves the pointer, which the bar follows.
    const stickFrom = await barAt();
    await pad('push', 2, -1, 600);
    await sleep(200);
    const stickTo = await barAt();
    check('pad: the right stick moves the pointer, and the bar after it', stickTo < stickFrom - 100,
      `bar's left end from ${stickFrom} to ${stickTo}`);

    // Every ball let go: the bar held away from the ball as it comes down,
    // the south button pressed for each new one, until the result picture.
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
    check('pad: with the balls let go the game ends on its picture', pictured, `after ${fmt((Date.now() - playedFrom) / 1000)} s`);
    await sleep(1500);
    await press(south);
    // The menu's buttons pulse, and are dark at the bottom of each pulse:
    // looked at until they are lit.
    let menuBack;
    for (let i = 0; i < 20; i++) {
      menuBack = await inPage(() => ({ strip: window.__readCanvas({ left: 0, top: 0, right: 170, bottom: 420 }).lit,
        buttons: window.__readCanvas({ left: 175, top: 100, right: 325, bottom: 270 }).lit }));
      if (menuBack.buttons > 1000) break;
      await sleep(100);
    }
    check('pad: the south button takes the result picture away, back to the menu', pictured && menuBack.strip === 0 &&
      menuBack.buttons > 1000, `lit pixels: ${menuBack.strip} beside the buttons, ${menuBack.buttons} on them`);

    // Start: browsers go fullscreen only after a click, tap or key, so from
    // the pad it only leaves fullscreen.
    const gesture = await inPage(() => navigator.userActivation.isActive);
    await press(start);
    await sleep(300);
    const notFull = await inPage(() => !document.fullscreenElement);
    await page.locator('#fullscreen').click();
    await page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave fullscreen', null, { timeout: 5000 })
      .catch(() => {});
    await sleep(300);
    await press(start);
    await page.waitForFunction(() => !document.fullscreenElement && document.getElementById('fullscreen').textContent === 'Fullscreen',
      null, { timeout: 5000 }).catch(() => {});
    const left = await inPage(() => !document.fullscreenElement && document.getElementById('fullscreen').textContent);
    check('pad: Start asks for no fullscreen without a gesture, and leaves fullscreen', !gesture && notFull && left === 'Fullscreen',
      `user activation ${gesture}; after Start ${notFull ? 'not ' : ''}fullscreen; after the button and Start: ${left}`);

    await pad('unplug');
    await sleep(300);
    const goneFrom = await pad('reads');
    await sleep(2000);
    const goneReads = (await pad('reads')) - goneFrom;
    check('pad: once it is unplugged the page stops reading the pads', goneReads === 0, `${goneReads} reads in 2 s`);
  } finally {
    await context.close();
  }
}

async function main() {
  const reference = new Set(
    execFileSync(referenceTool, [String(easy.x), String(easy.y), String(referenceSeconds)], { encoding: 'utf8' })
      .split('\n')
      .filter(Boolean),
  );
  await server();
  const { server: httpServer, port, sent } = await serve(site);
  const launch = () => chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--force-color-profile=srgb',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const problems = [];
  let browser = null;
  try {
    await firstVisits(port, launch, problems);
    browser = await launch();
    await desktop(browser, port, sent, reference, problems);
    await nesting(browser, port, problems);
    await loading(browser, port, problems);
    await gamepad(browser, port, reference, problems);
    for (const s of screens) await onScreen(browser, port, reference, problems, s);
    await offline(browser);
  } finally {
    if (browser) await browser.close();
    httpServer.close();
  }
  for (const p of problems) console.log(`  ${p}`);
  check('no console error, page error or failed request', problems.length === 0, `${problems.length} seen`);
}

main()
  .catch((e) => {
    check('the browser test ran to its end', false, e.stack || String(e));
  })
  .finally(() => {
    console.log(`${passed} passed, ${failed} failed`);
    process.exitCode = failed ? 1 : 0;
  });
