#!/usr/bin/env node
// The field's scale for a space of the page: whole device pixels from 2 up,
// a smooth fit below that, as web/fit.js chooses. Usage: node fit.js
'use strict';
const { morvaneFit, morvaneFitFramed } = require('../fit.js');

const cases = [
  // space in CSS pixels, device pixel ratio -> scale, prescale, smooth, device size
  { what: 'full HD', w: 1920, h: 1020, dpr: 1, want: [2, 1, false, 1000, 840] },
  { what: '4K', w: 3840, h: 2100, dpr: 1, want: [5, 1, false, 2500, 2100] },
  { what: '720p at 150 %', w: 1280, h: 660, dpr: 1.5, want: [2, 1, false, 1000, 840] },
  { what: '720p at 200 %', w: 1280, h: 660, dpr: 2, want: [3, 1, false, 1500, 1260] },
  { what: 'phone portrait at DPR 3', w: 390, h: 724, dpr: 3, want: [2, 1, false, 1000, 840] },
  { what: 'exactly the field', w: 500, h: 420, dpr: 1, want: [1, 1, false, 500, 420] },
  // 1000 / 1.35 CSS pixels are 1000 device pixels, though 1000 / 1.35 * 1.35 is 999.99...
  { what: '1000 device pixels at DPR 1.35', w: 1000 / 1.35, h: 900, dpr: 1.35, want: [2, 1, false, 1000, 840] },
  { what: '720p, too low for 2', w: 1280, h: 660, dpr: 1, want: [660 / 420, 2, true, 786, 660] },
  { what: '720p at 125 %, too low for 2', w: 1280, h: 660, dpr: 1.25, want: [825 / 420, 2, true, 982, 825] },
  { what: 'narrow, width limits', w: 700, h: 1000, dpr: 1, want: [1.4, 2, true, 700, 588] },
  { what: 'small window, below 1', w: 390, h: 300, dpr: 1, want: [300 / 420, 1, true, 357, 300] },
  { what: 'tiny and tall, width limits below 1', w: 250, h: 800, dpr: 1, want: [0.5, 1, true, 250, 210] },
];

// On a phone (fill) a whole scale that leaves more than about 15 % of the fit's
// area unused gives way to the sharp fit, drawn at the next whole scale.
const filled = [
  { what: 'phone portrait at DPR 3', w: 390, h: 724, dpr: 3, want: [1170 / 500, 3, true, 1170, 983] },
  { what: 'phone landscape at DPR 3', w: 700, h: 390, dpr: 3, want: [1170 / 420, 3, true, 1393, 1170] },
  { what: 'a whole 2 that fills 95 %', w: 1024, h: 900, dpr: 1, want: [2, 1, false, 1000, 840] },
  { what: 'a whole 3 that fills 88 %', w: 1600, h: 1340, dpr: 1, want: [3, 1, false, 1500, 1260] },
  { what: 'below 2 as without fill', w: 700, h: 1000, dpr: 1, want: [1.4, 2, true, 700, 588] },
];
for (const c of filled) cases.push(Object.assign({}, c, { what: `${c.what}, filled`, fill: true }));

let failed = 0;
for (const c of cases) {
  const f = morvaneFit(c.w, c.h, c.dpr, 500, 420, c.fill);
  const got = [f.scale, f.prescale, f.smooth, f.width, f.height];
  const ok = got.every((v, i) => (typeof v === 'number' ? Math.abs(v - c.want[i]) < 1e-9 : v === c.want[i]));
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} fit: ${c.what}: ${JSON.stringify(got)}${ok ? '' : ` (want ${JSON.stringify(c.want)})`}`);
}
for (const [w, h] of [[0, 500], [500, 0], [-10, 400]]) {
  const f = morvaneFit(w, h, 1, 500, 420);
  if (f !== null) failed++;
  console.log(`${f === null ? 'ok  ' : 'FAIL'} fit: no room in ${w} x ${h}`);
}

// With the walls' frame: about a field pixel wide, at least one device pixel,
// and room kept for it in the space.
const framed = [
  // space in CSS pixels, device pixel ratio -> scale, smooth, device size, frame
  { what: 'full HD', w: 1920, h: 1020, dpr: 1, want: [2, false, 1000, 840, 2] },
  { what: 'phone portrait at DPR 3', w: 390, h: 724, dpr: 3, want: [2, false, 1000, 840, 2] },
  { what: 'the field and one pixel round it', w: 502, h: 422, dpr: 1, want: [1, false, 500, 420, 1] },
  { what: 'exactly the field: no room for the frame at 1', w: 500, h: 420, dpr: 1, want: [418 / 420, true, 498, 418, 1] },
  { what: '4K, 5 exactly without the frame', w: 3840, h: 2100, dpr: 1, want: [4, false, 2000, 1680, 4] },
  { what: '720p, smooth', w: 1280, h: 660, dpr: 1, want: [656 / 420, true, 781, 656, 2] },
];
for (const c of framed) {
  const f = morvaneFitFramed(c.w, c.h, c.dpr, 500, 420);
  const got = [f.scale, f.smooth, f.width, f.height, f.frame];
  const ok = got.every((v, i) => (typeof v === 'number' ? Math.abs(v - c.want[i]) < 1e-9 : v === c.want[i]));
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} framed: ${c.what}: ${JSON.stringify(got)}${ok ? '' : ` (want ${JSON.stringify(c.want)})`}`);
}
// Over many spaces: the field and its frame always fit, and the frame is one
// device pixel or about one field pixel.
let bad = null;
for (const dpr of [1, 1.25, 1.5, 2, 2.625, 3])
  for (let w = 60; w <= 2600 && !bad; w += 7)
    for (let h = 60; h <= 1500 && !bad; h += 11) {
      const f = morvaneFitFramed(w, h, dpr, 500, 420);
      const room = (v) => Math.floor(v * dpr + 1e-6);
      if (!f || f.width + 2 * f.frame > room(w) || f.height + 2 * f.frame > room(h) || f.frame < 1 ||
        f.frame > Math.max(1, Math.ceil(f.scale)))
        bad = { w, h, dpr, f };
    }
if (bad) failed++;
console.log(`${bad ? 'FAIL' : 'ok  '} framed: the field and its frame fit every space tried${bad ? `: ${JSON.stringify(bad)}` : ''}`);
console.log(failed ? `${failed} failed` : 'all passed');
process.exitCode = failed ? 1 : 0;
