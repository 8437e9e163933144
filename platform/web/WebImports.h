// The page's side of the browser backend: functions written in JavaScript,
// in the emscripten libraries beside this file (library_*.js), which the
// link (Web.cmake) hands the program as imports.
#pragma once

extern "C" {

// The loop's wait (an ASYNCIFY import): back to the browser until input
// arrives or the page clock reaches targetMs (never, when it is negative).
void morvane_wait(double targetMs);
// Input arrived while the loop may be waiting for it; press is 1 for
// anything but a move, which must be handled at once.
void morvane_wake(int press);

// The field opens in the page's canvas: `pixels` is the address of its
// width x height RGBA bytes, which the page paints from.
void morvane_open(int pixels, int width, int height);
// A rectangle of the field changed since the last paint.
void morvane_mark(int x, int y, int w, int h);
// A picture handed over: painted now, or as soon as the display's pace allows.
void morvane_present();
// The next input event the page queued, as five ints (kind, x, y, button,
// double; see library_field.js): 1, or 0 when there is none.
int morvane_next_input(int* out);
// 1 while the page has the sound switched off.
int morvane_muted();
// The page's volume, 0 (silent) to 10 (as made).
int morvane_volume();
// A step of the page's volume down (-1) or up (+1), as its keys make.
void morvane_volume_step(int step);
// 1 while the page has calm faces chosen.
int morvane_calm();
// The page's fullscreen switch.
void morvane_fullscreen();
// The player's pause began (1) or ended (0).
void morvane_paused(int on);

// Web Audio's player, with the desktop's buffer length in seconds.
void morvane_audio_open(double latency);
// The wave of that key: 16-bit samples at `samples`; none for no frames.
void morvane_sound_load(int key, int size, int samples, int frames, int channels, int rate);
// Starts the wave of that key and size (anything else only stops the sound).
void morvane_sound_play(int key, int size);
void morvane_sound_release(int key);
}
