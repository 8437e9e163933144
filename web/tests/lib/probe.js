// Every read the tests and the benchmark make of the page's own state, as
// functions that run in the page. Nothing else looks into Module: when the
// page's names change, only this file follows them.
'use strict';

const probe = {
  // Whether the program has opened the field (its probe is set up).
  opened: () => !!(window.Module && Module.morvane && Module.morvane.probe),
  // performance.now() of every picture the game handed over.
  presents: () => (window.Module && Module.morvane && Module.morvane.probe && Module.morvane.probe.presents) || [],
  // performance.now() of every paint of the canvas.
  paints: () => (window.Module && Module.morvane && Module.morvane.probe && Module.morvane.probe.paints) || [],
  // The rectangles [x, y, w, h] handed over and not yet painted.
  pending: () => (window.Module && Module.morvane && Module.morvane.probe ? Module.morvane.probe.pending() : []),
  // The RGBA bytes of the last field handed over (500 x 420), or null.
  field: () => (window.Module && Module.morvane && Module.morvane.probe ? Module.morvane.probe.field() : null),
  // What the canvas hands its drawing to (an OffscreenCanvas), or the canvas itself.
  surface: () => (window.Module && Module.morvane && Module.morvane.surface) || document.getElementById('canvas'),
  muted: () => !!(window.Module && Module.morvane && Module.morvane.muted),
  // The page's volume, 0 to 10.
  volume: () => (window.Module && Module.morvane ? Module.morvane.volume : null),
  // Whether the page tells the game to hold the faces' expressions.
  calm: () => !!(window.Module && Module.morvane && Module.morvane.calm),
  // Whether the program says the player's pause is on.
  paused: () => !!(window.Module && Module.morvane && Module.morvane.paused),
  // The page's own choice of scale for the field.
  layout: () => window.morvaneLayout,
};

// The same functions as window.__probe, for a page's init script: the
// instrumentation and the scenarios' in-page code reach the page's state through it.
const script = `window.__probe = {${Object.entries(probe).map(([k, f]) => `${k}: ${f}`).join(',\n')}};`;

module.exports = { ...probe, script };
