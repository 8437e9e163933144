// How the loop's wait is waited: Atomics.waitAsync where the page can, else
// delayed tasks and the clock for the last fraction of a millisecond; and
// which input cuts a wait short.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const MorvaneWaits = require('../../../platform/web/waits.js');

const waitAsync = { waitAsync() {} };
const pages = [
  { what: 'isolated, with waitAsync', page: { crossOriginIsolated: true, Atomics: waitAsync }, want: true },
  { what: 'not isolated', page: { crossOriginIsolated: false, Atomics: waitAsync }, want: false },
  { what: 'a browser that knows no isolation', page: { Atomics: waitAsync }, want: false },
  { what: 'isolated, no waitAsync', page: { crossOriginIsolated: true, Atomics: {} }, want: false },
  { what: 'isolated, no Atomics', page: { crossOriginIsolated: true }, want: false },
];
for (const c of pages) {
  test(`waits: Atomics.waitAsync ${c.want ? 'used' : 'not used'}: ${c.what}`, () => {
    assert.strictEqual(MorvaneWaits.exact(c.page), c.want);
  });
}

const steps = [
  // ms left, waitAsync there, page hidden, in a task of its own -> step
  { left: 7.3, exact: true, hidden: false, inTask: false, want: { how: 'exact', ms: 7.3 } },
  { left: 0.4, exact: true, hidden: false, inTask: true, want: { how: 'exact', ms: 0.4 } },
  { left: 7.3, exact: true, hidden: true, inTask: true, want: { how: 'timer', ms: 7 } },
  { left: 7.3, exact: false, hidden: false, inTask: false, want: { how: 'timer', ms: 7 } },
  { left: 1, exact: false, hidden: false, inTask: true, want: { how: 'timer', ms: 1 } },
  { left: 0.4, exact: false, hidden: false, inTask: true, want: { how: 'clock' } },
  { left: 0.4, exact: true, hidden: true, inTask: true, want: { how: 'clock' } },
  // The wait's first step is still the game's turn: no waiting in place there.
  { left: 0.4, exact: false, hidden: false, inTask: false, want: { how: 'timer', ms: 0 } },
  { left: 0, exact: true, hidden: false, inTask: false, want: { how: 'wake' } },
  { left: -3, exact: false, hidden: false, inTask: true, want: { how: 'wake' } },
];
for (const c of steps) {
  test(`waits: ${c.left} ms left, ${c.exact ? '' : 'no '}waitAsync, ${c.hidden ? 'hidden' : 'shown'}, ` +
    `${c.inTask ? 'in a task' : 'first step'}: ${c.want.how}`, () => {
    assert.deepStrictEqual(MorvaneWaits.next(c.left, c.exact, c.hidden, c.inTask), c.want);
  });
}

const inputs = [
  // the wait's target, now, a press (not a move) -> whether input wakes it
  { target: -1, now: 500, press: false, want: true },
  { target: 520, now: 500, press: false, want: true },
  { target: 512.5, now: 500, press: false, want: true },
  { target: 512, now: 500, press: false, want: false },
  { target: 503, now: 500, press: false, want: false },
  // A pause's or the menu step's last 12 ms: a press is handled at once.
  { target: 512, now: 500, press: true, want: true },
  { target: 503, now: 500, press: true, want: true },
  { target: 500.5, now: 500, press: true, want: true },
];
for (const c of inputs) {
  test(`waits: ${c.press ? 'a press' : 'a move'} ${c.want ? 'wakes' : 'does not wake'} a wait for ${c.target} ` +
    `at ${c.now}`, () => {
    assert.strictEqual(MorvaneWaits.wakesOnInput(c.target, c.now, c.press), c.want);
  });
}

const delays = [
  { ms: 0, want: 'task' },
  { ms: 1, want: 'task then timer' },
  { ms: 3, want: 'task then timer' },
  { ms: 4, want: 'timer' },
  { ms: 250, want: 'timer' },
];
for (const c of delays) {
  test(`waits: a delay of ${c.ms} ms starts as a ${c.want}`, () => {
    assert.strictEqual(MorvaneWaits.delay(c.ms), c.want);
  });
}
