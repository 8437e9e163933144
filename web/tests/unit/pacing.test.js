// Paints paced by the display: no more than one a frame, whatever the pace
// of the presents, and the timer that paints what a sleeping loop held back.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const MorvanePacing = require('../../../platform/web/pacing.js');

const frame = 1000 / 60;
// Presents `gaps` ms apart (the first at 1000 ms on the page clock), each with
// something to paint unless listed in `idle`: which of them paint.
const run = (gaps, idle = []) => {
  const pace = MorvanePacing.start();
  let now = 1000;
  return gaps.map((gap, i) => {
    now += gap;
    return MorvanePacing.present(pace, now, frame, !idle.includes(i)) ? 1 : 0;
  });
};

const cases = [
  { what: 'the first present paints', gaps: [0], want: [1] },
  { what: 'at 60 Hz every present paints', gaps: Array(8).fill(frame), want: Array(8).fill(1) },
  { what: 'at 120 Hz every other present paints', gaps: Array(8).fill(frame / 2), want: [1, 1, 0, 1, 0, 1, 0, 1] },
  { what: 'at 83 Hz four of five paint', gaps: Array(10).fill(12), want: [1, 1, 1, 1, 0, 1, 1, 1, 0, 1] },
  // After a pause the credit holds two frames at most: two quick paints, not a burst.
  { what: 'a pause buys two paints, no more', gaps: [0, 1000, 1, 1, 1], want: [1, 1, 1, 0, 0] },
  // A present with nothing to paint keeps the time it has earned for the
  // next two (with something to paint each time: [1, 1, 0, 1]).
  { what: 'nothing to paint keeps the credit', gaps: [0, 8, 8, 8], idle: [1], want: [1, 0, 1, 1] },
];

for (const c of cases) {
  test(`pacing: ${c.what}`, () => {
    assert.deepStrictEqual(run(c.gaps, c.idle), c.want);
  });
}

const timers = [
  // credit left, ms from now to the loop's target (null: until input) -> delay or null
  { what: 'back within a frame: no timer', credit: 0.5, ahead: frame - 1, want: null },
  { what: 'back after a frame: when due', credit: 0.5, ahead: frame, want: Math.ceil(frame / 2) },
  { what: 'asleep until input: when due', credit: 0.25, ahead: null, want: Math.ceil(0.75 * frame) },
  { what: 'due now: at once', credit: 1, ahead: null, want: 0 },
];
for (const c of timers) {
  test(`pacing timer: ${c.what}`, () => {
    const now = 5000;
    const target = c.ahead === null ? -1 : now + c.ahead;
    assert.strictEqual(MorvanePacing.timer({ credit: c.credit, at: now }, frame, now, target), c.want);
  });
}
