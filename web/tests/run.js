#!/usr/bin/env node
// Plays the browser build in headless Chromium and checks what a player sees
// and hears. Usage: node run.js SITE_DIR REFERENCE_TOOL
// SITE_DIR holds the built page; REFERENCE_TOOL prints the hashes of the
// pictures the headless backend shows after the same click on EASY.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const referenceTool = process.argv[3] || path.join(__dirname, '..', '..', 'build', 'tests', 'morvane_web_reference');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
// A click inside the EASY button, in field pixels, and how long the reference runs.
const easy = { x: 250, y: 120 };
const referenceSeconds = 30;
// Starts nest one inside the other's pause up to TForm1::StartsNestedMax: that
// many clicks, the last of them on EASY after HARD, and one more on NORMAL,
// which must do nothing.
const nestingBound = 500;
const nestedClicks = [
  ...Array(nestingBound - 1).fill({ x: 250, y: 240 }),
  easy,
  { x: 250, y: 180 },
];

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
// the non-silent samples SDL hands to Web Audio, and reads the canvas.
function instrumentPage() {
  window.__audio = { contexts: [], loudSamples: 0 };
  const Base = window.AudioContext;
  // Headless Chromium lets audio start without a gesture; a browser on a
  // desktop does not. Start every context locked, as there, so that the game
  // has to unlock it on the first click.
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.suspend();
      window.__audio.contexts.push(this);
    }
  };
  const prop = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    configurable: true,
    get() { return prop.get.call(this); },
    set(fn) {
      prop.set.call(this, function (e) {
        fn.call(this, e);
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
          for (const v of e.outputBuffer.getChannelData(c)) if (v !== 0) window.__audio.loudSamples++;
      });
    },
  });
  // The canvas as the game drew it: FNV-1a of its RGB bytes (the reference
  // tool's hash), and in a region the count of lit pixels and a sum that
  // changes when they move.
  window.__readCanvas = (region, withHash) => {
    const c = document.getElementById('canvas');
    const g = c.getContext('2d');
    let hash = null;
    if (withHash) {
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let h = 2166136261;
      for (let i = 0; i < d.length; i += 4)
        for (let k = 0; k < 3; k++) h = Math.imul(h ^ d[i + k], 16777619) >>> 0;
      hash = h.toString(16).padStart(8, '0');
    }
    let lit = 0;
    let sum = 0;
    if (region) {
      const w = region.right - region.left;
      const d = g.getImageData(region.left, region.top, w, region.bottom - region.top).data;
      for (let i = 0; i < d.length; i += 4) {
        const v = d[i] + d[i + 1] + d[i + 2];
        if (v) {
          lit++;
          sum += v * (((i / 4) % w) + 1) * (Math.floor(i / 4 / w) + 1);
        }
      }
    }
    return { hash, width: c.width, height: c.height, lit, sum };
  };
}
const readCanvas = (region) => window.__readCanvas(region, false);
const readWholeCanvas = (region) => window.__readCanvas(region, true);

// The pictures the headless backend shows after these clicks, all within the
// first one's pause.
function referencePictures(clicks) {
  const args = clicks.flatMap((p, i) => (i === 0 ? [p.x, p.y, referenceSeconds] : [p.x, p.y])).map(String);
  return new Set(execFileSync(referenceTool, args, { encoding: 'utf8' }).split('\n').filter(Boolean));
}

async function main() {
  const reference = referencePictures([easy]);
  const nestedReference = referencePictures(nestedClicks);
  const { server, port, sent } = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport: { width: 1100, height: 960 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const problems = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
    await page.addInitScript(instrumentPage);

    // The buttons' column: lit once the first menu frame is drawn.
    const buttons = { left: 175, top: 100, right: 325, bottom: 270 };
    await page.goto(`http://127.0.0.1:${port}/`);
    const menuAt = await (await page.waitForFunction((r) => {
      const c = document.getElementById('canvas');
      return c && c.width === 500 && window.__readCanvas(r).lit > 0 && performance.now();
    }, buttons, { polling: 10, timeout: 30000 })).jsonValue();
    const loaded = await page.evaluate(() => ({
      title: document.title,
      icon: document.querySelector('link[rel=icon]').href,
    }));
    check('title is "Morvane"', loaded.title === 'Morvane', loaded.title);
    const icon = await page.request.get(loaded.icon);
    const iconBytes = await icon.body();
    check('favicon is the game icon', icon.ok() && iconBytes.equals(fs.readFileSync(path.join(site, 'favicon.ico'))));
    const transfer = ['index.html', 'morvane.js', 'morvane.wasm'].reduce((n, f) => n + (sent[f] || 0), 0);
    console.log(`transfer (html + js + wasm): ${transfer} bytes; first menu frame ${fmt(menuAt)} ms after the page was requested`);
    check('page transfer is at most 3 MB', transfer > 0 && transfer <= 3 * 1024 * 1024, `${transfer} bytes`);

    // The menu: the buttons fade through their frames, one every 128 ms.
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
    const menuGaps = await page.evaluate(() => {
      const t = Module.morvanePresents.slice(3);
      return t.slice(1).map((v, i) => v - t[i]);
    });
    const mg = stats(menuGaps);
    console.log(`menu frame gaps: median ${fmt(mg.median)} ms, max ${fmt(mg.max)} ms over ${mg.n}`);

    // A click on EASY, at the field point scaled to the page.
    const box = await page.locator('#canvas').boundingBox();
    const scale = box.width / 500;
    check('field is scaled by a whole number', Number.isInteger(scale) && scale >= 2 && box.height === 420 * scale,
      `${box.width} x ${box.height}`);
    const at = (p) => ({ x: box.x + (p.x + 0.5) * scale, y: box.y + (p.y + 0.5) * scale });
    const audioBefore = await page.evaluate(() =>
      window.__audio.contexts.map((c) => c.state).join(',') + ` ${window.__audio.loudSamples} non-silent samples`);
    await page.mouse.move(at(easy).x, at(easy).y);
    await page.mouse.click(at(easy).x, at(easy).y);
    await sleep(1500);
    const below = { left: 0, top: 285, right: 500, bottom: 345 };
    const field = await page.evaluate(readWholeCanvas, below);
    check('canvas is 500 x 420', field.width === 500 && field.height === 420, `${field.width} x ${field.height}`);
    const fieldOk = reference.has(field.hash);
    if (!fieldOk) {
      const png = path.join(site, 'cmake', 'easy-mismatch.png');
      fs.writeFileSync(png, await page.locator('#canvas').screenshot());
      console.log(`  the page's field is in ${png}`);
    }
    check('EASY shows the first stage as the headless backend draws it', fieldOk,
      `hash ${field.hash} among ${reference.size} reference pictures`);
    const audio = await page.evaluate(() => ({
      states: window.__audio.contexts.map((c) => c.state).join(','),
      loud: window.__audio.loudSamples,
    }));
    check('audio is locked and silent before the first click', audioBefore === 'suspended 0 non-silent samples',
      audioBefore);
    check('the click unlocks audio and its sound is played', audio.states === 'running' && audio.loud > 1000,
      `contexts ${audio.states}, ${audio.loud} non-silent samples`);

    // A click launches the ball; it crosses the empty band between bricks and bar.
    check('the band between bricks and bar is empty before the launch', field.lit === 0, `${field.lit} lit pixels`);
    await page.mouse.click(at(easy).x, at(easy).y);
    const positions = new Set();
    for (let i = 0; i < 30; i++) {
      const r = await page.evaluate(readCanvas, below);
      if (r.lit) positions.add(r.sum);
      await sleep(40);
    }
    check('a click launches the ball and it moves', positions.size >= 3, `${positions.size} ball positions seen`);
    // The pace, in three quiet seconds: in flight every tick draws the ball,
    // so the times the canvas was updated are the ticks.
    const quietFrom = await page.evaluate(() => performance.now());
    await sleep(3000);
    const tickGaps = await page.evaluate((from) => {
      const t = Module.morvanePresents.filter((v) => v > from);
      return t.slice(1).map((v, i) => v - t[i]);
    }, quietFrom);
    const tg = stats(tickGaps);
    console.log(`tick gaps in play: median ${fmt(tg.median)} ms, p99 ${fmt(tg.p99)} ms, max ${fmt(tg.max)} ms over ${tg.n}`);
    check('ticks keep coming in play', tg.n > 50, `${tg.n} ticks in 3 s`);
    // The arrow keys: while Left is held the bar leaves the mouse and slides
    // to the left edge (the ball's lowest reach, y 372, stays above these rows).
    const barLeft = { left: 0, top: 373, right: 150, bottom: 384 };
    const beforeKey = await page.evaluate(readCanvas, barLeft);
    await page.keyboard.down('ArrowLeft');
    await sleep(400);
    const heldKey = await page.evaluate(readCanvas, barLeft);
    await page.keyboard.up('ArrowLeft');
    check('the Left arrow key moves the bar', beforeKey.lit === 0 && heldKey.lit > 500,
      `lit pixels left of the bar's place: ${beforeKey.lit} before, ${heldKey.lit} with the key held`);

    if (process.env.MORVANE_SCREENSHOT) await page.screenshot({ path: process.env.MORVANE_SCREENSHOT });

    // An autoclicker on a fresh page: every click within the pause of the one
    // before, so the starts nest to the bound; the page must live through it
    // and show the game of the last click that nested.
    await page.reload();
    await page.waitForFunction((r) => window.__readCanvas(r).lit > 0, buttons, { polling: 10, timeout: 30000 });
    const clickedFrom = performance.now();
    for (const p of nestedClicks) await page.mouse.click(at(p).x, at(p).y);
    const clickingMs = performance.now() - clickedFrom;
    await sleep(1500);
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
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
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
