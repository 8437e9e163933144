// Sound through Web Audio's own players: each wave becomes an audio buffer
// once, and a sound is a buffer source started on it, mixed and resampled by
// the browser's audio thread. Nothing runs on the page's thread while a sound
// plays or while all is silent (SDL's output would call into the game about
// a hundred times a second for that). The audio context is made at load,
// before the window opens: making one blocks the page for tens of
// milliseconds (up to half a second while the browser's audio service
// starts), which inside the first press would make the choice's sound and
// the field late. A browser keeps it suspended until a press on the page;
// the first sound, which follows a click, resumes it, which takes no time
// from the press.
// As the desktop lets its device go, the context is suspended after a
// second of silence (an open output mixes silence on two threads), and
// resumed for the next sound: resuming a context is quick (a few
// milliseconds in Chromium), where the desktop's device takes long enough to
// open again that it is kept for seconds. The browser is asked for the
// desktop's buffer length, `latency` seconds: its smallest buffers would wake
// two audio threads several hundred times a second for a lag no player hears.
mergeInto(LibraryManager.library, {
  // The player, once opened where the browser has Web Audio (else null, and
  // every sound call does nothing).
  $morvaneWebAudio: { player: null },

  morvane_audio_open__deps: ['$morvaneWebAudio'],
  morvane_audio_open: function (latency) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || typeof AudioBuffer != 'function') return;
    var A = (morvaneWebAudio.player = { ctx: null, waves: new Map(), playing: null, quiet: null });
    var releaseMs = 1000;
    A.context = function () {
      if (A.ctx === null) {
        try {
          A.ctx = new Context({ latencyHint: latency });
        } catch (e) {
          try {
            A.ctx = new Context();
          } catch (e2) {
            A.ctx = undefined;
          }
        }
      }
      return A.ctx;
    };
    A.stop = function () {
      if (!A.playing) return;
      A.playing.onended = null;
      A.playing.stop();
      A.playing.disconnect();
      A.playing = null;
      A.silent();
    };
    A.silent = function () {
      if (A.quiet != null) clearTimeout(A.quiet);
      A.quiet = setTimeout(function () {
        A.quiet = null;
        if (!A.playing && A.ctx && A.ctx.state == 'running') A.ctx.suspend();
      }, releaseMs);
    };
    A.context();
  },

  // A wave's 16-bit samples (interleaved, little-endian, at any byte address),
  // kept as the buffer its key plays; a rate the browser refuses leaves none.
  morvane_sound_load__deps: ['$morvaneWebAudio'],
  morvane_sound_load: function (key, size, samples, frames, channels, rate) {
    var A = morvaneWebAudio.player;
    if (!A) return;
    var old = A.waves.get(key);
    if (old && A.playing && A.playing.buffer === old.buffer) A.stop();
    A.waves.delete(key);
    if (frames <= 0) return;
    var buffer;
    try {
      buffer = new AudioBuffer({ length: frames, numberOfChannels: channels, sampleRate: rate });
    } catch (e) {
      return;
    }
    for (var c = 0; c < channels; c++) {
      var out = buffer.getChannelData(c);
      for (var i = 0, p = samples + 2 * c; i < frames; i++, p += 2 * channels)
        out[i] = ((HEAP8[p + 1] << 8) | HEAPU8[p]) / 32768;
    }
    A.waves.set(key, { size: size, buffer: buffer });
  },

  // Starts the wave of that key and size, cutting off the one playing; any
  // other key or size only stops the sound.
  morvane_sound_play__deps: ['$morvaneWebAudio', '$morvanePage'],
  morvane_sound_play: function (key, size) {
    var A = morvaneWebAudio.player;
    if (!A) return;
    A.stop();
    var wave = A.waves.get(key);
    if (!wave || wave.size != size) return;
    var ctx = A.context();
    if (!ctx) return;
    if (A.quiet != null) clearTimeout(A.quiet);
    A.quiet = null;
    // Asleep after silence, or locked until a press: the source waits for it.
    if (ctx.state == 'suspended') ctx.resume();
    var source = ctx.createBufferSource();
    source.buffer = wave.buffer;
    // The player's volume, 0 to 10 in steps of 3 dB as on the desktop; at
    // 10 the wave plays as it is, with nothing between it and the output.
    var volume = morvanePage().volume;
    var through = null;
    if (typeof volume == 'number' && volume < 10) {
      through = ctx.createGain();
      through.gain.value = volume <= 0 ? 0 : Math.pow(10, -3 * (10 - volume) / 20);
      through.connect(ctx.destination);
      source.connect(through);
    } else {
      source.connect(ctx.destination);
    }
    source.onended = function () {
      source.disconnect();
      if (through) through.disconnect();
      if (A.playing !== source) return;
      A.playing = null;
      A.silent();
    };
    source.start();
    A.playing = source;
  },

  morvane_sound_release__deps: ['$morvaneWebAudio'],
  morvane_sound_release: function (key) {
    var A = morvaneWebAudio.player;
    if (!A) return;
    var wave = A.waves.get(key);
    if (wave && A.playing && A.playing.buffer === wave.buffer) A.stop();
    A.waves.delete(key);
  },
});
