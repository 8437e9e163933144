// Runs in the page before its own scripts (after the probe's script): keeps
// the audio contexts, counts the non-silent samples that reach the page's
// audio output and the timers the page sets, and reads the canvas.
'use strict';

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
  window.__readCanvas = (region, withHash) => {
    const c = window.__probe.surface();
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
  // Resolves to test()'s first truthy value, looked at every display frame,
  // or to its last value after ms (for callers that may not use the
  // driver's own wait, which runs as a user gesture).
  window.__until = (test, ms) => new Promise((resolve) => {
    const end = performance.now() + ms;
    const look = () => {
      const v = test();
      if (v || performance.now() >= end) resolve(v);
      else requestAnimationFrame(look);
    };
    look();
  });
  // Reads a region count times, each time after a new paint of the canvas
  // and at least everyMs after the read before (a second at most for a paint
  // that does not come): what each read saw.
  window.__sample = async (region, count, everyMs) => {
    const reads = [];
    let seen = -1;
    let at = -Infinity;
    for (let i = 0; i < count; i++) {
      await window.__until(() => window.__probe.paints().length !== seen && performance.now() - at >= everyMs, 1000 + everyMs);
      seen = window.__probe.paints().length;
      at = performance.now();
      const r = window.__readCanvas(region, false);
      reads.push({ lit: r.lit, sum: r.sum });
    }
    return reads;
  };
  // Whether the canvas holds exactly the pixels the game handed over, sampled
  // per field pixel, but for the rectangles still waiting for the next paint.
  // A frame with most of the field waiting proves nothing: such frames are skipped.
  window.__canvasIsField = (tries = 0) => new Promise((resolve) => requestAnimationFrame(() => {
    const rects = window.__probe.pending();
    const waiting = rects.reduce((n, r) => n + r[2] * r[3], 0);
    if (waiting > 500 * 420 / 4) {
      if (tries < 60) return resolve(window.__canvasIsField(tries + 1));
      return resolve({ ok: false, differ: -2 });
    }
    const c = window.__probe.surface();
    const k = c.width / 500;
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const want = window.__probe.field();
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

// In-page readers, for page.evaluate.
const readCanvas = (region) => window.__readCanvas(region, false);
const readWholeCanvas = (region) => window.__readCanvas(region, true);

// How many places a moving thing was seen in, in __sample's reads: the
// distinct sums of the reads that saw it.
const positions = (reads) => new Set(reads.filter((r) => r.lit).map((r) => r.sum)).size;

module.exports = { instrumentPage, readCanvas, readWholeCanvas, positions };
