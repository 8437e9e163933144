// SDL's JavaScript calls these without declaring them (emscripten's own SDL
// port adds them): the audio unlock on the first gesture, and calls back into
// the program from the audio and event handlers.
mergeInto(LibraryManager.library, {
  morvane_sdl_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  morvane_sdl_deps: function () {},
});
