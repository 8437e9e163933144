// The display's frame time, from the timestamps of a few frames in a row. A
// busy page misses frames: the beat is the middle of the gaps that miss none
// (no longer than one and a half of the shortest). Between 30 and 360 frames
// a second, else null (the guess stays). A plain script: the program's
// JavaScript and node's tests load the same file.
var MorvaneBeat = (function () {
  'use strict';
  // Frames to time.
  var frames = 9;
  var of = function (stamps) {
    var gaps = stamps.slice(1).map(function (v, i) { return v - stamps[i]; }).sort(function (a, b) { return a - b; });
    var single = gaps.filter(function (g) { return g <= gaps[0] * 1.5; });
    var beat = single[single.length >> 1];
    return beat >= 1000 / 360 && beat <= 1000 / 30 ? beat : null;
  };
  return { frames: frames, of: of };
})();

if (typeof module === 'object') module.exports = MorvaneBeat;
