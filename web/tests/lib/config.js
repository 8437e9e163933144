// What the browser test plays and where: the site, the reference tool and
// the browser come from the environment (make test-web sets the first two).
'use strict';
const path = require('path');

const root = path.join(__dirname, '..', '..', '..');
module.exports = {
  site: path.resolve(process.env.MORVANE_SITE || path.join(root, 'build-web', 'site')),
  // Prints the hashes of the pictures the headless backend shows after the same clicks.
  referenceTool: path.resolve(process.env.MORVANE_REFERENCE || path.join(root, 'build', 'tests', 'morvane_web_reference')),
  chromiumPath: process.env.CHROMIUM || '/usr/bin/chromium',
  field: { w: 500, h: 420 },
  // A click inside the EASY button, in field pixels, and how long the reference runs.
  easy: { x: 250, y: 120 },
  referenceSeconds: 30,
  // Where the bar is drawn below the ball's lowest reach, and where the right clamp puts it.
  barRows: { top: 373, bottom: 384 },
  barRightClamp: 500 - 132,
  // Regions of the field: the menu's buttons, the empty band between bricks and bar, the bar's rows.
  regions: {
    buttons: { left: 175, top: 100, right: 325, bottom: 270 },
    below: { left: 0, top: 285, right: 500, bottom: 345 },
    bar: { left: 0, top: 373, right: 500, bottom: 384 },
  },
};
