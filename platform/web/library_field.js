// The field in the page's canvas, and the pointer's input on it.
//
// Paints the field into the page's canvas: the pixels (RGBA, width x height
// at `pixels`) of the rectangles marked since the last paint, at each present
// but no more often than the display shows frames (pacing.js). The canvas
// hands its drawing to an OffscreenCanvas where the browser has one: its
// frames go straight to the compositor, where a canvas drawn in place would
// cost the page a whole frame of its own (style, layout, paint, commit) each
// time. Frames come from the presents, not from requestAnimationFrame, which
// would cost such a page frame by itself. The page may give the canvas a
// whole multiple of the field's size (Module.morvane.surface is what to
// resize), for a sharp picture that it then scales smoothly; this draws at
// that multiple. Module.morvane.redraw() paints the whole field, after such
// a change. Module.morvane is the page's and the program's one shared object:
// see web/page.js, where the page makes it.
//
// Input: pointer events on the canvas (mouse, touch and pen alike) in field
// pixels, the pointer held by the canvas while a button is down so that a drag
// off the canvas still reaches the game, as the desktop window's capture does.
// Only the arrow keys and the keys that click reach SDL: the game reads no
// other, and SDL would keep Tab from the page's buttons.
mergeInto(LibraryManager.library, {
  // What the loop's wait and the input calls share with the open field: its
  // presenter and the queue of input events.
  $morvaneField: { presenter: null, input: null },

  // The page's shared object, made here should the page not have made it.
  $morvanePage: function () {
    return Module.morvane || (Module.morvane = {});
  },

  morvane_open__deps: ['$morvaneField', '$morvanePage', 'morvane_wake'],
  morvane_open: function (pixels, width, height) {
    var M = morvanePage();
    var canvas = Module.canvas;
    var surface = canvas;
    // Only where the handed-over canvas can be drawn in 2D (some browsers had one without the other).
    if (canvas.transferControlToOffscreen && typeof OffscreenCanvasRenderingContext2D == 'function') {
      try {
        surface = canvas.transferControlToOffscreen();
      } catch (e) {
        // The canvas is drawn in place.
      }
    }
    M.surface = surface;
    // Every present's and every paint's time, for measuring the pace.
    var probe = { presents: [], paints: [] };
    var P = { rects: [], image: null, scaled: null, ctx: null, frameMs: 1000 / 60, pace: MorvanePacing.start(),
      timer: null, probe: probe };
    var image = function () {
      if (!P.image || P.image.data.buffer !== HEAPU8.buffer)
        P.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      return P.image;
    };
    var log = function (list) {
      list.push(performance.now());
      if (list.length > 8192) list.splice(0, 4096);
    };
    P.log = log;
    var paint = function () {
      var rects = P.rects;
      if (!rects.length) return;
      P.rects = [];
      var k = Math.max(1, Math.round(surface.width / width));
      if (!P.ctx) P.ctx = surface.getContext('2d', { alpha: false });
      var ctx = P.ctx;
      var img = image();
      var i, r;
      if (k == 1) {
        for (i = 0; i < rects.length; i++) {
          r = rects[i];
          ctx.putImageData(img, 0, 0, r[0], r[1], r[2], r[3]);
        }
      } else {
        if (!P.scaled) {
          P.scaled = typeof OffscreenCanvas == 'function' ? new OffscreenCanvas(width, height)
            : document.createElement('canvas');
          P.scaled.width = width;
          P.scaled.height = height;
        }
        var field = P.scaled.getContext('2d', { alpha: false });
        ctx.imageSmoothingEnabled = false;
        for (i = 0; i < rects.length; i++) {
          r = rects[i];
          field.putImageData(img, 0, 0, r[0], r[1], r[2], r[3]);
          ctx.drawImage(P.scaled, r[0], r[1], r[2], r[3], r[0] * k, r[1] * k, r[2] * k, r[3] * k);
        }
      }
      log(probe.paints);
    };
    P.present = function () {
      if (!MorvanePacing.present(P.pace, performance.now(), P.frameMs, P.rects.length > 0)) return;
      if (P.timer != null) clearTimeout(P.timer);
      P.timer = null;
      paint();
    };
    // The loop sleeps until targetMs on the page clock (negative: until input).
    P.settle = function (targetMs) {
      if (!P.rects.length) return;
      P.present();
      if (!P.rects.length || P.timer != null) return;
      var delay = MorvanePacing.timer(P.pace, P.frameMs, performance.now(), targetMs);
      if (delay == null) return;
      P.timer = setTimeout(function () {
        P.timer = null;
        P.present();
      }, delay);
    };
    // The display's frame time, from a few frames' timestamps (at the start,
    // and again when the page moves or changes size, perhaps to another screen).
    var measuring = false;
    var measure = function () {
      if (measuring || typeof requestAnimationFrame != 'function') return;
      measuring = true;
      var stamps = [];
      var frame = function (t) {
        stamps.push(t);
        if (stamps.length < MorvaneBeat.frames) return requestAnimationFrame(frame);
        measuring = false;
        var beat = MorvaneBeat.of(stamps);
        if (beat != null) P.frameMs = beat;
      };
      requestAnimationFrame(frame);
    };
    measure();
    window.addEventListener('resize', measure);
    P.mark = function (x, y, w, h) {
      P.rects = MorvaneRects.add(P.rects, [x, y, w, h]);
    };
    morvaneField.presenter = P;
    M.redraw = function () {
      P.mark(0, 0, width, height);
      paint();
    };
    probe.pending = function () {
      return P.rects.map(function (r) { return r.slice(); });
    };
    // What the canvas is to show once nothing waits: null until the first paint.
    probe.field = function () {
      return P.image ? image().data : null;
    };

    var queue = morvaneField.input = [];
    var held = 0;
    var lastDown = null;
    var push = function (e) {
      queue.push(e);
      _morvane_wake(e[0] != 0 ? 1 : 0);
    };
    var at = function (e) {
      var b = canvas.getBoundingClientRect();
      return [Math.floor((e.clientX - b.left) * width / b.width), Math.floor((e.clientY - b.top) * height / b.height)];
    };
    // Buttons as the events' bit masks, and as SDL numbers them (left, middle, right).
    var bits = [[1, 1], [4, 2], [2, 3]];
    var pointer = function (e) {
      if (!e.isPrimary) return;
      var p = at(e);
      push([0, p[0], p[1], 0, 0]);
      var now = e.buttons & 7;
      for (var i = 0; i < bits.length; i++) {
        var bit = bits[i][0], button = bits[i][1];
        if ((now & bit) && !(held & bit)) {
          var click = MorvaneClicks.press(lastDown, { button: button, t: e.timeStamp, x: p[0], y: p[1] });
          lastDown = click.last;
          push([1, p[0], p[1], button, click.twice ? 1 : 0]);
        } else if (!(now & bit) && (held & bit)) {
          push([2, p[0], p[1], button, 0]);
        }
      }
      held = now;
    };
    canvas.addEventListener('pointerdown', function (e) {
      if (!e.isPrimary) return;
      // No mouse events made up after a touch. A mouse press goes on to
      // its mousedown, which lets the page's sound start.
      if (e.pointerType != 'mouse') e.preventDefault();
      canvas.focus({ preventScroll: true });
      canvas.setPointerCapture(e.pointerId);
      pointer(e);
    });
    canvas.addEventListener('pointermove', pointer);
    canvas.addEventListener('pointerup', pointer);
    canvas.addEventListener('pointercancel', function (e) {
      if (!e.isPrimary) return;
      var p = at(e);
      for (var i = 0; i < bits.length; i++) if (held & bits[i][0]) push([2, p[0], p[1], bits[i][1], 0]);
      held = 0;
    });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // The arrows, and the keys that click (as the game's KeyClicks name
    // them); Enter and Space on one of the page's buttons press that button.
    var clicking = ['Enter', 'NumpadEnter', 'Space', 'Digit1', 'Digit2', 'Digit3', 'Numpad1', 'Numpad2', 'Numpad3',
      'KeyE', 'KeyN', 'KeyH'];
    var keys = function (e) {
      var onButton = e.target && e.target.tagName == 'BUTTON';
      var taken = e.code == 'ArrowLeft' || e.code == 'ArrowRight' ||
        (clicking.indexOf(e.code) >= 0 && !(onButton && /Enter|Space/.test(e.code)));
      if (!taken) e.stopPropagation();
    };
    window.addEventListener('keydown', keys, true);
    window.addEventListener('keyup', keys, true);
    window.addEventListener('keypress', keys, true);

    // Sound on and off, from the page's button or key; turning it off stops
    // the sound playing, as on the desktop.
    M.muted = false;
    M.sound = function (on) {
      M.muted = !on;
      push([3, 0, 0, 0, 0]);
    };
    // The player's pause key: the program pauses a game, or goes on.
    M.pause = function () {
      push([4, 0, 0, 0, 0]);
    };
    // The page changed the volume (M.volume): the program shows it.
    M.volumeShown = function () {
      push([5, 0, 0, 0, 0]);
    };
    M.probe = probe;
    // The field black at once: only pixels that change are painted later, and
    // a canvas not yet painted shows what lies under it (the walls' colour).
    M.redraw();
    if (M.onOpened) M.onOpened();
  },

  // The next input event the page's handlers queued: kind (0 move, 1 press,
  // 2 release, 3 sound switched, 4 the pause key, 5 volume changed), x, y,
  // button (1 left, 2 middle, 3 right), double.
  morvane_next_input__deps: ['$morvaneField'],
  morvane_next_input: function (out) {
    var q = morvaneField.input;
    if (!q || !q.length) return 0;
    var e = q.shift();
    for (var i = 0; i < 5; i++) HEAP32[(out >> 2) + i] = e[i];
    return 1;
  },

  morvane_mark__deps: ['$morvaneField'],
  morvane_mark: function (x, y, w, h) {
    morvaneField.presenter.mark(x, y, w, h);
  },

  // The picture handed over: timed for the pace's measure, then painted if due.
  morvane_present__deps: ['$morvaneField'],
  morvane_present: function () {
    var P = morvaneField.presenter;
    P.log(P.probe.presents);
    P.present();
  },

  // The page's volume, 0 to 10.
  morvane_volume__deps: ['$morvanePage'],
  morvane_volume: function () {
    var v = morvanePage().volume;
    return typeof v == 'number' ? v : 10;
  },

  // A pad's shoulder button: the page's volume a step down or up.
  morvane_volume_step__deps: ['$morvanePage'],
  morvane_volume_step: function (step) {
    var M = morvanePage();
    if (M.onVolume) M.onVolume(step);
  },

  morvane_muted__deps: ['$morvanePage'],
  morvane_muted: function () {
    return morvanePage().muted ? 1 : 0;
  },

  // The page's calm switch, read at each full repaint.
  morvane_calm__deps: ['$morvanePage'],
  morvane_calm: function () {
    return morvanePage().calm ? 1 : 0;
  },

  // A pad's Back: the page's fullscreen switch (a browser may refuse to go
  // fullscreen from a pad, which is no user gesture to it).
  morvane_fullscreen__deps: ['$morvanePage'],
  morvane_fullscreen: function () {
    var M = morvanePage();
    if (M.onFullscreen) M.onFullscreen();
  },

  // The player's pause began (1) or ended (0), however it came: the page's
  // pause button shows it. Only a game or a pause of its own can be paused,
  // so the page cannot tell from its own keys and taps.
  morvane_paused__deps: ['$morvanePage'],
  morvane_paused: function (on) {
    var M = morvanePage();
    M.paused = on != 0;
    if (M.onPaused) M.onPaused(M.paused);
  },
});
