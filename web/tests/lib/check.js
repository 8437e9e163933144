// One named check a subtest, so that each shows by its name, with what was
// seen beside it, and a failed one lets the scenario go on to its next.
'use strict';
const assert = require('node:assert');

async function check(t, name, ok, detail) {
  await t.test(name, (st) => {
    if (detail) st.diagnostic(detail);
    assert.ok(ok, detail ? `${name}: ${detail}` : name);
  });
}

// The first truthy value of fn in the page (looked at every display frame),
// or null after ms: the caller then checks what it reads.
function until(page, fn, arg, ms = 5000) {
  return page.waitForFunction(fn, arg, { timeout: ms }).then((h) => h.jsonValue(), () => null);
}

const fmt = (v) => v.toFixed(1);

module.exports = { check, until, fmt };
