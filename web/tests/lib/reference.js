// The pictures the headless backend shows for 30 s after the same clicks, as
// the hashes the page's canvas is read into.
'use strict';
const { execFileSync } = require('child_process');
const { referenceTool, referenceSeconds, easy } = require('./config.js');

// clicks: field points, the first of them followed by how long to run.
function referencePictures(clicks = [easy]) {
  const args = clicks.flatMap((p, i) => (i === 0 ? [p.x, p.y, referenceSeconds] : [p.x, p.y])).map(String);
  return new Set(execFileSync(referenceTool, args, { encoding: 'utf8' }).split('\n').filter(Boolean));
}

module.exports = { referencePictures };
