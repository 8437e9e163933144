// When the field is painted: no more often than the display shows frames.
// A paint is due a frame's time after the last: each present adds the time
// since the one before, so 83 ticks a second paint as many times as a 60 Hz
// display shows. What a present could not paint, the next one does; or, when
// the loop goes to sleep for longer than a frame, a timer when it is due. In
// play the loop is back within a frame: a timer there would only add a task,
// and paint a picture a tick older. A plain script: the program's JavaScript
// and node's tests load the same file.
var MorvanePacing = (function () {
  'use strict';
  // credit: frames' worth of time not yet painted (at most 2, so that a pause
  // buys no burst of paints after it); at: the last present, on the page clock.
  var start = function () {
    return { credit: 1, at: 0 };
  };
  // A present at `now`, with or without something waiting to be painted:
  // whether it paints.
  var present = function (pace, now, frameMs, waiting) {
    pace.credit = Math.min(2, pace.credit + (now - pace.at) / frameMs);
    pace.at = now;
    if (!waiting || pace.credit < 1) return false;
    pace.credit -= 1;
    return true;
  };
  // For a loop going to sleep until targetMs (negative: until input) with a
  // paint held back: the delay of the timer that paints it, or null when the
  // loop is back within a frame.
  var timer = function (pace, frameMs, now, targetMs) {
    if (targetMs >= 0 && targetMs - now < frameMs) return null;
    return Math.ceil((1 - pace.credit) * frameMs);
  };
  return { start: start, present: present, timer: timer };
})();

if (typeof module === 'object') module.exports = MorvanePacing;
