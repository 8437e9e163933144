#!/usr/bin/env node
// What the page costs a browser: its first visit (what it transfers, and the
// time to its first menu frame in each of five newly started browsers), the
// processor time of every Chromium process (headless, 1280 x 900) in the menu
// and in play, beside a blank page, and the pace of the game's ticks and the
// canvas's paints measured in the page. A benchmark, not a test: it prints
// figures beside their goals and fails nothing.
// Usage: node run.js SITE_DIR [RUNS] [SECONDS]
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const probe = require('../tests/lib/probe.js');
const { launch, openPage } = require('../tests/lib/browser.js');
const { firstMenuFrame, firstVisitTransfer } = require('../tests/lib/visit.js');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web', 'site'));
const runs = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 10);
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const viewport = { width: 1280, height: 900 };
const sweepMs = 40;
const hz = 100; // USER_HZ: /proc counts processor time in hundredths of a second on Linux

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantile = (v, q) => {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * (s.length - 1)))];
};

// Processor time (user + system, in clock ticks) of each process below this
// one: the browser playwright started and all its children.
function browserTicks() {
  const children = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    // The command name may hold spaces and parentheses: fields follow the last ')'.
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(name);
    const ppid = Number(f[1]);
    ticks.set(pid, Number(f[11]) + Number(f[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const out = new Map();
  const todo = [...(children.get(process.pid) || [])];
  while (todo.length) {
    const pid = todo.pop();
    if (out.has(pid)) continue;
    out.set(pid, ticks.get(pid) || 0);
    todo.push(...(children.get(pid) || []));
  }
  return out;
}

// The same per thread, keyed by the process's kind (browser, renderer,
// gpu-process, utility) and the thread's name: where the time goes.
function threadTicks(pids) {
  const out = new Map();
  for (const pid of pids.keys()) {
    let kind;
    let tasks;
    try {
      kind = (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) {
      let stat;
      try {
        stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      } catch {
        continue;
      }
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/[0-9]+$/, '');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      out.set(`${pid}/${tid}`, { key: `${kind} ${name}`, ticks: Number(f[11]) + Number(f[12]) });
    }
  }
  return out;
}

// Ticks spent between two readings; a process that ended in between is missed.
function spent(before, after) {
  let sum = 0;
  for (const [pid, t] of after) sum += t - (before.get(pid) || 0);
  return sum;
}

function loadAverage() {
  return fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
}

// The x of the ball in the band above the bar, read from the canvas, or null.
function ballInBand() {
  const c = window.__probe.surface();
  if (!c || !c.getContext) return null;
  const k = c.width / 500;
  const g = c.getContext('2d');
  const d = g.getImageData(0, Math.round(300 * k), c.width, Math.round(70 * k)).data;
  const w = c.width;
  for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 0) return ((i / 4) % w) / k;
  return null;
}

// Moves the pointer every sweepMs for `ms`: back and forth across the field,
// or under the ball when `follow` is set, so that a game goes on in play.
async function drive(page, box, ms, follow) {
  const end = Date.now() + ms;
  let x = 0;
  let dir = 1;
  let next = Date.now();
  while (Date.now() < end) {
    let fx;
    if (follow) {
      const b = await page.evaluate(ballInBand);
      fx = b == null ? x : b + 6;
      x = fx;
    } else {
      x += dir * 12;
      if (x >= 499 || x <= 0) dir = -dir;
      x = Math.max(0, Math.min(499, x));
      fx = x;
    }
    await page.mouse.move(box.x + (fx / 500) * box.width, box.y + (300 / 420) * box.height);
    next += sweepMs;
    const wait = next - Date.now();
    if (wait > 0) await sleep(wait);
    else next = Date.now();
  }
}

async function measure(page, box, ms, mode) {
  const before = browserTicks();
  const threadsBefore = threadTicks(before);
  const t0 = process.hrtime.bigint();
  if (mode === 'idle') await sleep(ms);
  else await drive(page, box, ms, mode === 'follow');
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  const after = browserTicks();
  const threads = new Map();
  for (const [id, t] of threadTicks(after)) {
    const d = t.ticks - ((threadsBefore.get(id) || {}).ticks || 0);
    threads.set(t.key, (threads.get(t.key) || 0) + (d / hz / wall) * 100);
  }
  return { cpu: (spent(before, after) / hz / wall) * 100, processes: after.size, threads };
}

async function openGame(context, port) {
  const page = await context.newPage();
  await page.addInitScript({ content: probe.script });
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForFunction(() => window.__probe.presents().length > 2, null, { polling: 50, timeout: 30000 });
  // The service worker's first caching of the page is not the page's running cost.
  await page.waitForFunction(() => !('serviceWorker' in navigator) || navigator.serviceWorker.controller, null,
    { polling: 100, timeout: 5000 }).catch(() => {});
  await sleep(1000);
  const box = await page.locator('#canvas').boundingBox();
  return { page, box };
}

async function scenario(browser, port, name) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  try {
    if (name.startsWith('blank')) {
      const page = await context.newPage();
      await page.setContent('<!doctype html><title>blank</title><body style="background:#000"></body>');
      await sleep(1000);
      const box = { x: (viewport.width - 1000) / 2, y: 40, width: 1000, height: 840 };
      return await measure(page, box, seconds * 1000, name === 'blank idle' ? 'idle' : 'sweep');
    }
    const { page, box } = await openGame(context, port);
    if (name.startsWith('menu')) return await measure(page, box, seconds * 1000, name === 'menu idle' ? 'idle' : 'sweep');
    // Play: EASY, the start pause, a click that launches the ball, then the
    // pointer swept (a lost ball waits on the bar, and the ticks go on), or
    // kept under the ball, which keeps it in flight but reads the canvas.
    const at = (x, y) => [box.x + ((x + 0.5) / 500) * box.width, box.y + ((y + 0.5) / 420) * box.height];
    await page.mouse.click(...at(250, 120));
    await sleep(900);
    await page.mouse.click(...at(250, 300));
    await sleep(200);
    const from = await page.evaluate(() => performance.now());
    const r = await measure(page, box, seconds * 1000, name === 'play sweep' ? 'sweep' : 'follow');
    const { times, paints } = await page.evaluate((t) => ({ times: window.__probe.presents().filter((v) => v > t),
      paints: window.__probe.paints().filter((v) => v > t).length }), from);
    const gaps = times.slice(1).map((v, i) => v - times[i]);
    return { ...r, ticks: times.length, paints, gapMedian: median(gaps), gapP99: quantile(gaps, 0.99), gapMax: Math.max(...gaps) };
  } finally {
    await context.close();
  }
}

// The first visit in each of `count` newly started browsers (one visit alone
// swings by a few hundred ms on a shared machine): the time to its first lit
// menu frame, after the page was requested, and what it transferred.
async function firstVisits(port, sent, count = 5) {
  const times = [];
  const transfers = [];
  for (let i = 0; i < count; i++) {
    const browser = await launch();
    try {
      const { page } = await openPage(browser);
      for (const k of Object.keys(sent)) delete sent[k];
      times.push(await firstMenuFrame(page, `http://127.0.0.1:${port}/`));
      transfers.push(await firstVisitTransfer(page, sent));
    } finally {
      await browser.close();
    }
  }
  const t = transfers[0];
  console.log(`transfer (every file of the first visit, as sent): ${t.bytes} bytes (${t.files.join(', ')})` +
    (transfers.every((v) => v.bytes === t.bytes) ? '' : `; other visits: ${transfers.slice(1).map((v) => v.bytes).join(', ')}`));
  console.log(`first menu frame: median ${median(times).toFixed(1)} ms after the page was requested ` +
    `(${times.map((v) => v.toFixed(1)).join(', ')}: the first visit in each of ${count} newly started browsers)`);
  return { menuMs: median(times), bytes: t.bytes };
}

async function main() {
  const { server, port, sent } = await serve(site);
  const first = await firstVisits(port, sent);
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--mute-audio',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const names = ['blank idle', 'blank sweep', 'menu idle', 'menu sweep', 'play sweep', 'play follow'];
  const results = Object.fromEntries(names.map((n) => [n, []]));
  // The browser's own start-up work is not the page's.
  await sleep(3000);
  const loads = [loadAverage()];
  try {
    for (let run = 0; run < runs; run++) {
      for (const name of names) {
        const r = await scenario(browser, port, name);
        results[name].push(r);
        const extra = r.ticks != null
          ? `, ${r.ticks} ticks, gaps median ${r.gapMedian.toFixed(1)} ms, p99 ${r.gapP99.toFixed(1)} ms, ` +
            `max ${r.gapMax.toFixed(1)} ms; ${r.paints} paints of the canvas` : '';
        console.log(`run ${run + 1} ${name}: ${r.cpu.toFixed(1)} % of a core (${r.processes} processes)${extra}`);
      }
      loads.push(loadAverage());
    }
  } finally {
    await browser.close();
    server.close();
  }
  const cpu = (n) => median(results[n].map((r) => r.cpu));
  const pct = (v) => `${v.toFixed(1)} %`;
  const both = (f, unit) => ['play sweep', 'play follow'].map((n) => `${f(results[n]).toFixed(unit ? 1 : 0)}${unit}`).join(' / ');
  const rows = [
    ['play, pointer swept every 40 ms', pct(cpu('play sweep')), '<= 25 %', `blank with sweep ${pct(cpu('blank sweep'))}`],
    ['play, pointer under the ball', pct(cpu('play follow')), '-', `blank with sweep ${pct(cpu('blank sweep'))}`],
    ['menu, idle', pct(cpu('menu idle')), '<= 5 %', `blank idle ${pct(cpu('blank idle'))}`],
    ['menu, pointer swept every 40 ms', pct(cpu('menu sweep')), '-', `blank with sweep ${pct(cpu('blank sweep'))}`],
    ['tick gaps in play (swept / under), median', both((rs) => median(rs.map((r) => r.gapMedian)), ' ms'), '12.0 ms', '-'],
    ['tick gaps in play (swept / under), p99', both((rs) => median(rs.map((r) => r.gapP99)), ' ms'), '<= 16 ms', '-'],
    [`ticks in ${seconds} s of play (swept / under)`, both((rs) => median(rs.map((r) => r.ticks)), ''), seconds === 10 ? '>= 800' : '-', '-'],
    [`canvas paints in ${seconds} s of play (swept / under)`, both((rs) => median(rs.map((r) => r.paints)), ''),
      `<= ${seconds * 61 + 1}`, '-'],
    ['first visit: transfer, as sent', `${first.bytes} bytes`, '<= 1200000', '-'],
    ['first visit: first menu frame, median of 5', `${first.menuMs.toFixed(1)} ms`, '-', '-'],
  ];
  console.log(`\nmedians of ${runs} runs, ${seconds} s each; whole browser, headless Chromium ${viewport.width}x${viewport.height}`);
  console.log(`load average during the runs: ${loads.join(' | ')}`);
  const head = ['figure', 'measured', 'goal', 'blank page'];
  const widths = head.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
  for (const r of [head, ...rows]) console.log(r.map((c, i) => c.padEnd(widths[i])).join('  '));
  // Where the time goes: each thread's median share, the largest first
  // (a process's main thread goes by the program's name, chromium).
  for (const name of ['play sweep', 'menu idle']) {
    const keys = new Set(results[name].flatMap((r) => [...r.threads.keys()]));
    const shares = [...keys].map((k) => [k, median(results[name].map((r) => r.threads.get(k) || 0))]);
    const top = shares.sort((a, b) => b[1] - a[1]).filter(([, v]) => v >= 0.1).slice(0, 10);
    console.log(`${name}, by thread (medians): ${top.map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ')}`);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
