// The field's place on the page and on the screen's device pixels, and the
// checks that it fits: whole in the viewport, at the scale the page means
// to use, framed, and for a whole scale in sharp device-pixel blocks.
'use strict';
const { field } = require('./config.js');
const { check, fmt } = require('./check.js');

// The field's place on the page, in CSS pixels, and the page's own choice of scale.
async function fieldBox(page) {
  const box = await page.locator('#canvas').boundingBox();
  const view = await page.evaluate(() => ({
    w: document.documentElement.clientWidth, h: document.documentElement.clientHeight,
    dpr: window.devicePixelRatio, layout: window.__probe.layout(),
  }));
  return { box, view };
}
// A field point's place on the page, in CSS pixels.
const fieldPoint = (box, p) => ({ x: box.x + ((p.x + 0.5) / field.w) * box.width, y: box.y + ((p.y + 0.5) / field.h) * box.height });

// Device pixels of the canvas and its frame on screen: for a whole scale s,
// every s x s block of the field must be one colour (columns and rows of equal
// width, none blurred); the t device pixels round the field must all be the
// walls' dim colour, and the pixel beyond them the page's black.
const wallsColour = [0x3c, 0x34, 0x3a];
async function screenPixels(page, box, dpr, s, t) {
  const png = await page.screenshot({ scale: 'device' });
  const area = { x: Math.round(box.x * dpr), y: Math.round(box.y * dpr), w: Math.round(box.width * dpr), h: Math.round(box.height * dpr) };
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
  }, { data: png.toString('base64'), s, t, field: area, walls: wallsColour });
}

// The checks of the field's fit, as subtests of t, named after label.
async function checkFit(t, page, label) {
  // First, while a new size may have just cleared the canvas: all of the field must be back at once.
  const same = await page.evaluate(() => window.__canvasIsField());
  await check(t, `${label}: the canvas shows all the game drew`, same.ok, `${same.differ} field pixels differ`);
  const { box, view } = await fieldBox(page);
  const L = view.layout;
  const frame = L.frame / view.dpr;
  const inside = box.x - frame >= -0.01 && box.y - frame >= -0.01 && box.x + box.width + frame <= view.w + 0.01 &&
    box.y + box.height + frame <= view.h + 0.01;
  await check(t, `${label}: the whole field and its frame are in the viewport`, inside,
    `${fmt(box.width)} x ${fmt(box.height)} at ${fmt(box.x)}, ${fmt(box.y)}, framed by ${fmt(frame)}, in ${view.w} x ${view.h}`);
  const devW = Math.round(box.width * view.dpr);
  const devH = Math.round(box.height * view.dpr);
  const u = await screenPixels(page, box, view.dpr, L.smooth ? 0 : L.scale, L.frame);
  await check(t, `${label}: a frame of ${L.frame} device pixels (about a field pixel) in the walls' colour just outside the field, black beyond`,
    L.frame >= 1 && L.frame <= Math.max(1, Math.ceil(L.scale)) && u.ring.off === 0 && u.beyond.off === 0,
    `scale ${fmt(L.scale)}; ${u.ring.off} of ${u.ring.n} frame pixels and ${u.beyond.off} of ${u.beyond.n} beyond it otherwise`);
  if (!L.smooth) {
    await check(t, `${label}: a whole ${L.scale} device pixels a field pixel`, devW === field.w * L.scale && devH === field.h * L.scale,
      `${devW} x ${devH} device pixels at DPR ${view.dpr}`);
    await check(t, `${label}: every field pixel is one ${L.scale} x ${L.scale} block of device pixels`,
      u.mixed === 0, `${u.mixed} of ${u.blocks} blocks mixed`);
  } else {
    const fills = Math.abs(devW - view.w * view.dpr) <= 1 || Math.abs(devH - view.h * view.dpr) <= 30 * view.dpr ||
      Math.abs(devW / field.w - devH / field.h) < 0.01;
    await check(t, `${label}: a smooth fit at ${L.scale.toFixed(3)} (prescale ${L.prescale}), in proportion`, fills &&
      Math.abs(devW / devH - field.w / field.h) < 0.01, `${devW} x ${devH} device pixels`);
  }
  return { box, view };
}

module.exports = { fieldBox, fieldPoint, screenPixels, checkFit };
