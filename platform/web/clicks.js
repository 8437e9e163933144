// A second press of the same button within half a second and 32 pixels of
// the last is a double click; the press after a double click starts afresh.
// A plain script: the program's JavaScript and node's tests load the same file.
var MorvaneClicks = (function () {
  'use strict';
  // last: the press before ({button, t, x, y}, t in ms), or null. Returns
  // whether this press is a double click, and what the next press compares with.
  var press = function (last, p) {
    var twice = !!last && last.button == p.button && p.t - last.t < 500 && Math.abs(p.x - last.x) <= 32 &&
      Math.abs(p.y - last.y) <= 32;
    return { twice: twice, last: twice ? null : p };
  };
  return { press: press };
})();

if (typeof module === 'object') module.exports = MorvaneClicks;
