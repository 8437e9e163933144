// The display's frame time from a few frames' timestamps, missed frames and
// all; a beat no display has leaves the guess as it is.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const MorvaneBeat = require('../../../platform/web/beat.js');

// Timestamps of MorvaneBeat.frames frames from gaps (one fewer than frames).
const stamps = (gaps) => gaps.reduce((t, g) => [...t, t[t.length - 1] + g], [100]);
const steady = (ms) => Array(MorvaneBeat.frames - 1).fill(ms);

const cases = [
  { what: '60 Hz', gaps: steady(1000 / 60), want: 1000 / 60 },
  { what: '144 Hz', gaps: steady(1000 / 144), want: 1000 / 144 },
  { what: 'the middle of uneven gaps', gaps: [16, 17, 16.5, 16.2, 16.8, 16.4, 16.6, 16.9], want: 16.6 },
  { what: 'missed frames are left out', gaps: [16, 33, 16.5, 50, 16.2, 16.8, 33.4, 16.4], want: 16.4 },
  { what: 'just faster than 30 Hz, kept', gaps: steady(33.3), want: 33.3 },
  { what: 'just slower than 360 Hz, kept', gaps: steady(2.8), want: 2.8 },
  { what: 'slower than 30 Hz: none', gaps: steady(33.4), want: null },
  { what: 'faster than 360 Hz: none', gaps: steady(2.7), want: null },
];

for (const c of cases) {
  test(`beat: ${c.what}`, () => {
    const got = MorvaneBeat.of(stamps(c.gaps));
    if (c.want === null) assert.strictEqual(got, null);
    else assert.ok(Math.abs(got - c.want) < 1e-9, `${got}, want ${c.want}`);
  });
}

test('beat: nine frames are timed', () => {
  assert.strictEqual(MorvaneBeat.frames, 9);
});
