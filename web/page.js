// The page round the game: it places and scales the field, switches
// fullscreen and the sound, starts the program and keeps the page for
// offline play. Loaded after fit.js and before morvane.js, which runs the
// program with the Module made here.
'use strict';
var WASM = 'morvane.wasm';
// The program, asked for as soon as the page is read (index.html preloads
// it), compiled as it arrives while the script that runs it loads.
var morvaneProgram = typeof WebAssembly == 'object' && WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetch(WASM, { credentials: 'same-origin' })) : Promise.reject();
morvaneProgram.catch(function () {});

var game = document.getElementById('game');
var canvas = document.getElementById('canvas');
var walls = document.getElementById('walls');
var controls = document.getElementById('controls');
var fullscreenButton = document.getElementById('fullscreen');
var soundButton = document.getElementById('sound');
var calmButton = document.getElementById('calm');
var pauseButton = document.getElementById('pause');
var field = { w: 500, h: 420 };
var gap = 12;

// A phone or tablet: its small screen is filled, sharply smoothed where a
// whole scale would leave much of it unused (fit.js).
var phone = matchMedia('(hover: none) and (pointer: coarse)');

// Places the field, its frame and the controls: the controls below it or
// beside it, whichever leaves the field bigger, all on whole device pixels.
function layout() {
  var vw = game.clientWidth;
  var vh = game.clientHeight;
  var dpr = window.devicePixelRatio || 1;
  controls.className = 'below';
  controls.style.width = Math.max(0, vw - 2 * gap) + 'px';
  var belowH = controls.offsetHeight + 2 * gap;
  controls.className = 'beside';
  controls.style.width = '';
  var besideW = controls.offsetWidth + 2 * gap;
  var fill = phone.matches;
  var below = morvaneFitFramed(vw, vh - belowH, dpr, field.w, field.h, fill);
  var beside = morvaneFitFramed(vw - besideW, vh, dpr, field.w, field.h, fill);
  var useBeside = beside && (!below || beside.scale > below.scale);
  var fit = useBeside ? beside : below;
  if (!fit) return;
  var snap = function (css) { return Math.round(css * dpr) / dpr; };
  var w = fit.width / dpr;
  var h = fit.height / dpr;
  var t = fit.frame / dpr;
  var left, top;
  if (useBeside) {
    left = snap((vw - w - besideW + gap) / 2);
    top = snap((vh - h) / 2);
    controls.className = 'beside';
    controls.style.left = left + w + t + gap + 'px';
    controls.style.top = Math.max(0, (vh - controls.offsetHeight) / 2) + 'px';
  } else {
    left = snap((vw - w) / 2);
    top = snap((vh - h - belowH + gap) / 2);
    controls.className = 'below';
    controls.style.width = Math.max(0, vw - 2 * gap) + 'px';
    controls.style.left = gap + 'px';
    controls.style.top = top + h + t + gap + 'px';
  }
  // Places and sizes in whole CSS pixels land exactly on device pixels.
  // Others (at ratios such as 1.5 or 3) are rounded to the browser's own
  // grid first, which leaves an edge column part covered: there the canvas
  // is placed by a transform, which lands exactly on the device pixels
  // worked out here but costs more to paint. The frame is always placed so.
  walls.style.transform = 'translate(' + (left - t) + 'px, ' + (top - t) + 'px) scale(' + (w + 2 * t) + ', ' + (h + 2 * t) + ')';
  var whole = [left, top, w, h].every(function (v) { return Math.abs(v - Math.round(v)) < 1e-6; });
  var cw = whole ? w : field.w * fit.prescale;
  var ch = whole ? h : field.h * fit.prescale;
  canvas.style.left = (whole ? left : 0) + 'px';
  canvas.style.top = (whole ? top : 0) + 'px';
  canvas.style.width = cw + 'px';
  canvas.style.height = ch + 'px';
  canvas.style.transform = whole ? '' : 'translate(' + left + 'px, ' + top + 'px) scale(' + w / cw + ', ' + h / ch + ')';
  canvas.classList.toggle('sharp', !fit.smooth);
  // The game draws at the prescale, into what the canvas handed its drawing
  // to once the game runs; a new size clears it, so it is drawn again.
  var surface = Module.morvane.surface || canvas;
  if (surface.width !== field.w * fit.prescale) {
    surface.width = field.w * fit.prescale;
    surface.height = field.h * fit.prescale;
    if (Module.morvane.redraw) Module.morvane.redraw();
  }
  window.morvaneLayout = { scale: fit.scale, prescale: fit.prescale, smooth: fit.smooth, frame: fit.frame, dpr: dpr };
}
window.addEventListener('resize', layout);
if (screen.orientation) screen.orientation.addEventListener('change', layout);
// A window moved to a screen of another pixel density gets no resize.
(function watchDensity() {
  matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function () {
    layout();
    watchDensity();
  }, { once: true });
})();

// Fullscreen: the game and its buttons take the screen, then fit it.
// Browsers go fullscreen only just after a click, tap or key (a pad's Back
// is none of them): without one, it is not asked for.
fullscreenButton.hidden = !document.fullscreenEnabled;
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
  else if (document.fullscreenEnabled && (!navigator.userActivation || navigator.userActivation.isActive))
    game.requestFullscreen().catch(function () {});
}
fullscreenButton.addEventListener('click', toggleFullscreen);
document.addEventListener('fullscreenchange', function () {
  fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
  layout();
});

// The player's choices, kept by the browser across reloads. Storage may be
// blocked (private modes, a site's cookies refused) or full: then the choice
// holds for this visit only.
function recalled(name) {
  try {
    return window.localStorage.getItem('morvane.' + name);
  } catch {
    return null;
  }
}
function remember(name, value) {
  try {
    window.localStorage.setItem('morvane.' + name, value);
  } catch { /* kept for this visit only */ }
}

// Sound on and off: the button, or M as on the desktop.
var soundOn = recalled('sound') !== 'off';
function setSound(on) {
  soundOn = on;
  soundButton.textContent = on ? 'Sound on' : 'Sound off';
  soundButton.setAttribute('aria-pressed', String(on));
  remember('sound', on ? 'on' : 'off');
  if (Module.morvane.sound) Module.morvane.sound(on);
}
soundButton.addEventListener('click', function () { setSound(!soundOn); });
soundButton.textContent = soundOn ? 'Sound on' : 'Sound off';
soundButton.setAttribute('aria-pressed', String(soundOn));

// The volume, 0 (silent) to 10 (as made) in steps of 3 dB: - and +, or a
// pad's shoulder buttons, as on the desktop. A step switches the sound on.
var keptVolume = recalled('volume');
var startVolume = /^([0-9]|10)$/.test(keptVolume || '') ? Number(keptVolume) : 10;
function stepVolume(step) {
  var M = Module.morvane;
  M.volume = Math.min(10, Math.max(0, M.volume + step));
  remember('volume', String(M.volume));
  if (!soundOn) setSound(true);
  if (M.volumeShown) M.volumeShown();
}

// Calm faces: each face holds its expression a third of a second at least.
// The game reads Module.morvane.calm at each repaint.
function setCalm(on) {
  Module.morvane.calm = on;
  calmButton.textContent = on ? 'Calm faces on' : 'Calm faces off';
  calmButton.setAttribute('aria-pressed', String(on));
  remember('calm', on ? 'on' : 'off');
}
calmButton.addEventListener('click', function () { setCalm(!Module.morvane.calm); });
window.addEventListener('keydown', function (e) {
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  // Held down, the volume goes on stepping.
  if (e.key === '-') stepVolume(-1);
  if (e.key === '+' || e.key === '=') stepVolume(1);
  if (e.repeat) return;
  if (e.key.toLowerCase() === 'm') setSound(!soundOn);
  // P or Pause pauses a game and goes on; Esc too, where it does not leave fullscreen.
  var pause = e.key.toLowerCase() === 'p' || e.key === 'Pause' || (e.key === 'Escape' && !document.fullscreenElement);
  if (pause && Module.morvane.pause) Module.morvane.pause();
}, true);

// Pause on a touch screen, where there is no P to press: the button is the
// key. Its label follows the program, which alone knows whether a pause
// took (the menu and the result picture have none) and also pauses by
// itself when the page is hidden.
function showPaused(on) {
  pauseButton.textContent = on ? 'Resume' : 'Pause';
  pauseButton.setAttribute('aria-pressed', String(on));
}
pauseButton.addEventListener('click', function () {
  if (Module.morvane.pause) Module.morvane.pause();
});
// The button comes and goes with the pointer (index.html): the controls change size.
matchMedia('(pointer: coarse)').addEventListener('change', layout);

var Module = {
  canvas: canvas,
  locateFile: function (name) { return name.endsWith('.wasm') ? WASM : name; },
  // The program compiled since the page began (or, should the server not
  // say it is wasm, from its bytes), instantiated with the script's imports.
  instantiateWasm: function (imports, receive) {
    morvaneProgram.catch(function () {
      return fetch(WASM, { credentials: 'same-origin' }).then(function (r) { return r.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.compile(bytes); });
    }).then(function (program) {
      return WebAssembly.instantiate(program, imports);
    }).then(function (instance) {
      receive(instance);
    }, function (e) {
      console.error('Morvane: the program could not be loaded: ' + e);
    });
    return {};
  },
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
  // What the page and the program share, and all that the page, its tests
  // and its benchmarks may touch of the program; the rest of the program's
  // JavaScript (its wait, the paints' pace, the input queue, the timers, the
  // sound) is its own.
  //
  // Set by the page before the program starts:
  //   onOpened()      the game has set up its canvas;
  //   onPaused(on)    the player's pause began or ended;
  //   onFullscreen()  the fullscreen switch (a pad's Back);
  //   calm            whether the player chose calm faces;
  //   volume          the volume, 0 to 10 (the sound reads it at each play);
  //   onVolume(step)  a step of it down or up (a pad's shoulder buttons).
  // Set by the program when it opens the field:
  //   surface         what to resize: the canvas, or the OffscreenCanvas it
  //                   handed its drawing to (a new size clears it);
  //   redraw()        paints the whole field (after such a resize);
  //   paused          whether the player's pause is on (read it, do not set it);
  //   sound(on)       switches the sound on or off;
  //   muted           whether it is off (read it, do not set it);
  //   volumeShown()   the volume changed: the program shows it;
  //   probe           for tests and benchmarks to read:
  //     presents      performance.now() of each picture the game handed over,
  //     paints        performance.now() of each paint of the canvas (both
  //                   arrays keep the last few thousand),
  //     pending()     a copy of the rectangles [x, y, w, h] handed over and
  //                   not yet painted,
  //     field()       the RGBA bytes of the field last handed over, 500 x 420,
  //                   with any notice over it as the canvas shows it, or
  //                   null before the first paint.
  morvane: {
    onPaused: showPaused,
    onFullscreen: toggleFullscreen,
    onVolume: stepVolume,
    volume: startVolume,
    // The game has set the canvas up: give it the page's size, and the sound as chosen.
    onOpened: function () {
      layout();
      if (!soundOn) setSound(false);
      setTimeout(keepOffline, 1000);
    }
  }
};
setCalm(recalled('calm') === 'on');
layout();

// Works offline after the first visit, and takes a new version when one is
// served. Once the game runs, so that the worker finds the program in the
// browser's cache instead of fetching it a second time; and a second later,
// so that the worker's start and its copying of the files do not compete
// with the first menu frame.
function keepOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(function () {});
}
