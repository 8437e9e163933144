// How big the field is shown in a space of the page, counted in the screen's
// own (device) pixels so that a field pixel covers the same number of them
// everywhere:
// - a whole number of device pixels per field pixel, the largest that fits,
//   when that is 2 or more (sharp and uniform at any browser zoom);
// - else, when the field fits at 1 or more, the space's limiting side filled:
//   the field drawn 2 times bigger with hard edges, then scaled down smoothly,
//   which keeps it nearly as sharp without uneven columns;
// - else (a small screen) the whole field scaled down smoothly.
// With `fill` (a phone, where every pixel of the small screen counts), a whole
// scale that would leave more than about 15 % of the fit's area unused gives
// way to the sharp fit: drawn at the next whole scale, scaled down smoothly.
// Returns { scale, prescale, smooth, width, height } with width and height in
// device pixels, or null when there is no room at all.
function morvaneFit(spaceW, spaceH, dpr, fieldW, fieldH, fill) {
  // A hair of slack: 1000 / 1.35 CSS pixels at a ratio of 1.35 are 1000 device pixels, not 999.99...
  const w = Math.floor(spaceW * dpr + 1e-6);
  const h = Math.floor(spaceH * dpr + 1e-6);
  if (w <= 0 || h <= 0) return null;
  const fit = Math.min(w / fieldW, h / fieldH);
  const whole = Math.floor(fit);
  const wholeFills = !fill || (whole * whole) / (fit * fit) >= 0.85;
  if ((whole >= 2 && wholeFills) || fit === 1) {
    return { scale: whole, prescale: 1, smooth: false, width: fieldW * whole, height: fieldH * whole };
  }
  const width = w / fieldW <= h / fieldH ? w : Math.round(fieldW * fit);
  const height = w / fieldW <= h / fieldH ? Math.round(fieldH * fit) : h;
  return { scale: fit, prescale: fit > 1 ? Math.ceil(fit) : 1, smooth: true, width, height };
}

// The same with the walls' frame round the field: about one field pixel wide
// and never less than one device pixel, kept inside the space so that the
// frame shows whole beside the field. Adds `frame`, its width in device pixels.
function morvaneFitFramed(spaceW, spaceH, dpr, fieldW, fieldH, fill) {
  // The scale a field two pixels wider and taller would get sets the frame.
  const outer = morvaneFit(spaceW, spaceH, dpr, fieldW + 2, fieldH + 2, fill);
  if (!outer) return null;
  const frame = Math.max(1, Math.round(outer.scale));
  const fit = morvaneFit(spaceW - (2 * frame) / dpr, spaceH - (2 * frame) / dpr, dpr, fieldW, fieldH, fill);
  return fit && Object.assign(fit, { frame });
}

if (typeof module !== 'undefined') module.exports = { morvaneFit, morvaneFitFramed };
