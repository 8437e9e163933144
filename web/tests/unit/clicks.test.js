// A double click: the same button again within half a second and 32 pixels,
// and the press after it starts afresh.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const MorvaneClicks = require('../../../platform/web/clicks.js');

const first = { button: 1, t: 1000, x: 100, y: 100 };
const cases = [
  { what: 'a first press', last: null, press: first, twice: false },
  { what: 'again at once', last: first, press: { ...first, t: 1100 }, twice: true },
  { what: 'again just within half a second', last: first, press: { ...first, t: 1499.9 }, twice: true },
  { what: 'again after half a second', last: first, press: { ...first, t: 1500 }, twice: false },
  { what: '32 pixels off each way', last: first, press: { ...first, t: 1100, x: 132, y: 68 }, twice: true },
  { what: '33 pixels off across', last: first, press: { ...first, t: 1100, x: 67 }, twice: false },
  { what: '33 pixels off down', last: first, press: { ...first, t: 1100, y: 133 }, twice: false },
  { what: 'another button', last: first, press: { ...first, t: 1100, button: 3 }, twice: false },
];

for (const c of cases) {
  test(`clicks: ${c.what}`, () => {
    const got = MorvaneClicks.press(c.last, c.press);
    assert.strictEqual(got.twice, c.twice);
    // What the next press compares with: nothing after a double click, else this press.
    assert.strictEqual(got.last, c.twice ? null : c.press);
  });
}

test('clicks: three quick presses are a double click and a single', () => {
  let last = null;
  const got = [1000, 1100, 1200].map((t) => {
    const r = MorvaneClicks.press(last, { ...first, t });
    last = r.last;
    return r.twice;
  });
  assert.deepStrictEqual(got, [false, true, false]);
});
