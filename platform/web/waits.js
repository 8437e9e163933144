// How the loop's wait for the page clock to reach its target is waited. Where
// the page is cross-origin isolated, one Atomics.waitAsync waits the whole of
// it and no task runs in between. Elsewhere, and while the page is hidden
// (where the browser slows timers, as it should), delayed tasks do the
// waiting, each aimed at or before the target (a browser counts their delays
// in whole milliseconds), and what is left of the last millisecond, which no
// timer can wait, is waited out in place on the clock. A plain script: the
// program's JavaScript and node's tests load the same file.
var MorvaneWaits = (function () {
  'use strict';
  // Whether the page (its global object) can wait with Atomics.waitAsync: it
  // needs SharedArrayBuffer, which is only for cross-origin isolated pages.
  var exact = function (g) {
    return !!g.crossOriginIsolated && typeof g.Atomics == 'object' && typeof g.Atomics.waitAsync == 'function';
  };
  // The next step of a wait with `left` ms to go: 'exact' (Atomics.waitAsync
  // for ms), 'timer' (a delayed task after ms, 0: as soon as the page has had
  // its turn), 'clock' (wait in place, then wake) or 'wake'. The clock is never
  // waited on in the wait's first step, which is still the game's turn.
  var next = function (left, canExact, hidden, inTask) {
    if (left > 0 && canExact && !hidden) return { how: 'exact', ms: left };
    if (left > 0 && left < 1 && inTask) return { how: 'clock' };
    if (left <= 0) return { how: 'wake' };
    return { how: 'timer', ms: left < 1 ? 0 : Math.floor(left) };
  };
  // Input wakes the loop at once, but for a move in a wait of no more than a
  // tick: the tick's own wake comes soon enough, and handles it first (the
  // bar and the ball move only at ticks), without a turn of the loop for
  // every move of the pointer. A press is handled at once, as the desktop
  // does: the wait may be a pause's or the menu's last milliseconds.
  var wakesOnInput = function (targetMs, now, press) {
    return !!press || targetMs < 0 || targetMs - now > 12;
  };
  // How a delayed task of ms starts. A timer by itself where it cannot be
  // stretched: a browser stretches timers set from timers, chained five
  // deep, to 4 ms. A shorter one is set from a task that is no timer's,
  // which starts the chain afresh ('task then timer'); none at all for 0
  // ('task').
  var delay = function (ms) {
    return ms >= 4 ? 'timer' : ms > 0 ? 'task then timer' : 'task';
  };
  return { exact: exact, next: next, wakesOnInput: wakesOnInput, delay: delay };
})();

if (typeof module === 'object') module.exports = MorvaneWaits;
