// The rectangles marked for the next paint: overlapping or touching ones
// merge, and past eight all become the box round them.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const MorvaneRects = require('../../../platform/web/rects.js');

const addAll = (list) => list.reduce((rects, r) => MorvaneRects.add(rects, r), []);
// n rectangles 10 x 10, 20 pixels apart on a row.
const apart = (n) => Array.from({ length: n }, (_, i) => [i * 20, 0, 10, 10]);

const cases = [
  { what: 'one', marks: [[5, 6, 7, 8]], want: [[5, 6, 7, 8]] },
  { what: 'apart stay apart', marks: [[0, 0, 10, 10], [20, 0, 10, 10]], want: [[0, 0, 10, 10], [20, 0, 10, 10]] },
  { what: 'overlapping merge', marks: [[0, 0, 10, 10], [5, 5, 10, 10]], want: [[0, 0, 15, 15]] },
  { what: 'touching at an edge merge', marks: [[0, 0, 10, 10], [10, 0, 10, 10]], want: [[0, 0, 20, 10]] },
  { what: 'touching at a corner merge', marks: [[0, 0, 10, 10], [10, 10, 5, 5]], want: [[0, 0, 15, 15]] },
  { what: 'one pixel apart stay apart', marks: [[0, 0, 10, 10], [11, 0, 10, 10]], want: [[0, 0, 10, 10], [11, 0, 10, 10]] },
  { what: 'inside another', marks: [[0, 0, 100, 100], [10, 10, 5, 5]], want: [[0, 0, 100, 100]] },
  { what: 'a bridge merges what it joins', marks: [[0, 0, 10, 10], [30, 0, 10, 10], [5, 0, 30, 4]], want: [[0, 0, 40, 10]] },
  {
    what: 'a merge that then reaches another merges again',
    // The third touches only the second; the two together reach the first.
    marks: [[20, 0, 10, 10], [0, 5, 5, 20], [4, 15, 20, 5]],
    want: [[0, 0, 30, 25]],
  },
  { what: 'eight apart stay eight', marks: apart(8), want: apart(8) },
  { what: 'a ninth makes one box', marks: apart(9), want: [[0, 0, 170, 10]] },
  { what: 'the box is round all of them', marks: [...apart(8), [3, 50, 4, 60]], want: [[0, 0, 150, 110]] },
];

for (const c of cases) {
  test(`rects: ${c.what}`, () => {
    assert.deepStrictEqual(addAll(c.marks), c.want);
  });
}

test('rects: the list given is left as it was', () => {
  const rects = [[0, 0, 10, 10]];
  const out = MorvaneRects.add(rects, [5, 5, 10, 10]);
  assert.deepStrictEqual(rects, [[0, 0, 10, 10]]);
  assert.deepStrictEqual(out, [[0, 0, 15, 15]]);
});
