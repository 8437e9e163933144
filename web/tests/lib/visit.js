// A first visit to the page: when its first lit menu frame was painted, and
// what it took from the server, the worker's offline copy included.
'use strict';
const { regions } = require('./config.js');

// When the first lit menu frame was painted, in the page's own clock (0 is
// the request for the page): looked for from the moment the page commits, a
// few times a second so as to slow its start as little as may be, and timed
// by the paint itself, which comes a menu animation step (128 ms) from any other.
async function firstMenuFrame(page, url) {
  await page.goto(url, { waitUntil: 'commit' });
  return (await page.waitForFunction((r) => {
    const paints = window.__probe.paints();
    if (!window.__probe.opened() || paints.length === window.__paintsSeen) return false;
    window.__paintsSeen = paints.length;
    return window.__readCanvas(r).lit > 0 && paints[paints.length - 1];
  }, regions.buttons, { polling: 50, timeout: 30000 })).jsonValue();
}

// The bytes sent for a page's first visit (sent: serve()'s count, emptied
// before the visit), once the service worker has kept every file: it takes
// control only after it has.
async function firstVisitTransfer(page, sent) {
  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 30000 });
  return { bytes: Object.values(sent).reduce((n, b) => n + b, 0), files: Object.keys(sent) };
}

module.exports = { firstMenuFrame, firstVisitTransfer };
