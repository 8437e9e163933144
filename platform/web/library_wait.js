// The loop's wait (an ASYNCIFY import: see Web.cmake) and its wake on input.
// Hands the tab back to the browser until input arrives or the page clock
// reaches targetMs (never, when it is negative), waited as MorvaneWaits
// (waits.js) chooses. So each tick starts with its millisecond, as on the
// desktop: a 1 ms timer there would start every other tick half a
// millisecond late.
mergeInto(LibraryManager.library, {
  // The wait in progress: what ends it early (null while the loop runs), and
  // the page's two ways of waiting, made at the first wait that needs them.
  $morvaneLoop: { wake: null, later: null, until: null, untilKnown: false },

  // Runs f after ms milliseconds, fractions included, with no task in
  // between; returns what cancels it. Null where the page cannot wait so.
  $morvaneWaitAsync: function () {
    if (!MorvaneWaits.exact(window)) return null;
    var cell;
    try {
      cell = new Int32Array(new SharedArrayBuffer(4));
    } catch (e) {
      return null;
    }
    return function (f, ms) {
      var live = true;
      var r = Atomics.waitAsync(cell, 0, 0, ms);
      var run = function () {
        if (!live) return;
        live = false;
        f();
      };
      if (r.async) r.value.then(run);
      else Promise.resolve().then(run);
      return function () {
        if (!live) return;
        live = false;
        Atomics.notify(cell, 0);
      };
    };
  },

  // Runs f as a task of its own after ms milliseconds (0: as soon as the page
  // has had its turn); returns what cancels it. The task that is no timer's
  // (see MorvaneWaits.delay) is one the task scheduler runs at once (its own
  // delays are not kept to the millisecond), or else a message, which costs
  // more (it goes through the browser's message pipes).
  $morvaneDelayed: function () {
    var soon;
    if (typeof scheduler == 'object' && scheduler && typeof scheduler.postTask == 'function') {
      soon = function (f) {
        scheduler.postTask(f).catch(function () {});
      };
    } else {
      var channel = new MessageChannel();
      var queue = [];
      channel.port1.onmessage = function () {
        var f = queue.shift();
        if (f) f();
      };
      soon = function (f) {
        queue.push(f);
        channel.port2.postMessage(0);
      };
    }
    return function (f, ms) {
      var live = true;
      var timer = null;
      var run = function () {
        timer = null;
        if (live) f();
      };
      var how = MorvaneWaits.delay(ms);
      if (how == 'timer') timer = setTimeout(run, ms);
      else if (how == 'task then timer') soon(function () { if (live) timer = setTimeout(run, ms); });
      else soon(run);
      return function () {
        live = false;
        if (timer != null) clearTimeout(timer);
      };
    };
  },

  morvane_wait__deps: ['$morvaneLoop', '$morvaneWaitAsync', '$morvaneDelayed', '$morvaneField'],
  morvane_wait: function (targetMs) {
    Asyncify.handleSleep(function (wakeUp) {
      var done = false;
      var cancel = null;
      var wake = function () {
        if (done) return;
        done = true;
        morvaneLoop.wake = null;
        if (cancel) cancel();
        wakeUp();
      };
      // Called from the input handlers: resume once they have returned.
      morvaneLoop.wake = function (press) {
        if (MorvaneWaits.wakesOnInput(targetMs, performance.now(), press)) Promise.resolve().then(wake);
      };
      // What the display's pace held back is painted now if due, else
      // when due, unless the loop presents again first.
      if (morvaneField.presenter) morvaneField.presenter.settle(targetMs);
      if (targetMs < 0) return;
      var loop = morvaneLoop;
      if (!loop.later) loop.later = morvaneDelayed();
      if (!loop.untilKnown) {
        loop.until = morvaneWaitAsync();
        loop.untilKnown = true;
      }
      var step = function (inTask) {
        cancel = null;
        if (done) return;
        var s = MorvaneWaits.next(targetMs - performance.now(), !!loop.until, document.hidden, inTask);
        if (s.how == 'exact') {
          cancel = loop.until(function () { step(true); }, s.ms);
        } else if (s.how == 'timer') {
          cancel = loop.later(function () { step(true); }, s.ms);
        } else {
          if (s.how == 'clock') while (performance.now() < targetMs) { /* the last fraction of a millisecond */ }
          wake();
        }
      };
      step(false);
    });
  },

  // Input arrived while the loop may be waiting for it; press: anything but a move.
  morvane_wake__deps: ['$morvaneLoop'],
  morvane_wake: function (press) {
    if (morvaneLoop.wake) morvaneLoop.wake(press);
  },
});
