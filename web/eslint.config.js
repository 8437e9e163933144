// ESLint over the page's JavaScript, its tests and benchmarks, and the
// program's own (platform/web). Run from the repository's root by
// scripts/lint: web/node_modules/.bin/eslint -c web/eslint.config.js.
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// The plain scripts of the program's logic, each one global (see platform/web/Web.cmake).
const logic = { MorvaneRects: 'readonly', MorvanePacing: 'readonly', MorvaneBeat: 'readonly',
  MorvaneClicks: 'readonly', MorvaneWaits: 'readonly' };

module.exports = [
  { ignores: ['**/node_modules/', 'build*/'] },
  js.configs.recommended,
  {
    // Node's: the tools, the tests and the benchmarks (whose page functions run in the browser).
    files: ['web/*.js', 'web/tests/**/*.js', 'web/bench/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser, Module: 'readonly' },
    },
  },
  {
    // The page's scripts: classic scripts, sharing their globals through the page.
    files: ['web/fit.js', 'web/page.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, module: 'readonly', morvaneFitFramed: 'readonly' },
    },
    // The page's functions and Module are for the program and the tests to see.
    rules: { 'no-unused-vars': ['error', { vars: 'local' }], 'no-redeclare': 'off' },
  },
  {
    files: ['web/sw.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    // Emscripten's libraries and the scripts before them: each function is
    // copied into the program's JavaScript, where these are its globals. As
    // plain as the JavaScript emscripten writes round them.
    files: ['platform/web/*.js'],
    languageOptions: {
      ecmaVersion: 5,
      sourceType: 'script',
      globals: {
        ...globals.es2021, ...globals.browser, ...logic, module: 'readonly', mergeInto: 'readonly', LibraryManager: 'readonly',
        Module: 'readonly', Asyncify: 'readonly', HEAP8: 'readonly', HEAPU8: 'readonly', HEAP32: 'readonly',
        // Library items, by the names the program's JavaScript gives them.
        morvaneLoop: 'readonly', morvaneField: 'readonly', morvaneWebAudio: 'readonly', morvanePage: 'readonly',
        morvaneWaitAsync: 'readonly', morvaneDelayed: 'readonly', _morvane_wake: 'readonly',
      },
    },
    rules: {
      'no-unused-vars': ['error', { vars: 'local', caughtErrors: 'none' }],
      // Each logic script defines the global the others know it by.
      'no-redeclare': ['error', { builtinGlobals: false }],
    },
  },
];
