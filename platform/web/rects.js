// The rectangles [x, y, w, h] of the field marked since its last paint.
// Overlapping or touching ones become one, and past a few all do: each is a
// putImageData of its own, and a paint of many small ones costs more than
// one of the box round them. A plain script: the program's JavaScript and
// node's tests load the same file.
var MorvaneRects = (function () {
  'use strict';
  var most = 8;
  var touch = function (a, b) {
    return a[0] <= b[0] + b[2] && b[0] <= a[0] + a[2] && a[1] <= b[1] + b[3] && b[1] <= a[1] + a[3];
  };
  var box = function (list) {
    var b = list.reduce(function (a, q) {
      return [Math.min(a[0], q[0]), Math.min(a[1], q[1]), Math.max(a[2], q[0] + q[2]), Math.max(a[3], q[1] + q[3])];
    }, [Infinity, Infinity, -Infinity, -Infinity]);
    return [b[0], b[1], b[2] - b[0], b[3] - b[1]];
  };
  // The list with rect r added (neither is changed).
  var add = function (rects, r) {
    var out = rects.slice();
    for (var i = 0; i < out.length;) {
      var q = out[i];
      if (touch(r, q)) {
        var x0 = Math.min(r[0], q[0]), y0 = Math.min(r[1], q[1]);
        r = [x0, y0, Math.max(r[0] + r[2], q[0] + q[2]) - x0, Math.max(r[1] + r[3], q[1] + q[3]) - y0];
        out.splice(i, 1);
        i = 0;
      } else {
        i++;
      }
    }
    out.push(r);
    return out.length > most ? [box(out)] : out;
  };
  return { add: add, most: most };
})();

if (typeof module === 'object') module.exports = MorvaneRects;
