// The page says which version of the player it is: the one the build was made with, the version in
// the top-level CMakeLists.txt's project() line (as `zunk --version` says it).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { openBrowser, root, waitFor } from './lib.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

function projectVersion() {
  const lists = readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8');
  const found = /^project\(\s*\w+\s+VERSION\s+([0-9]+\.[0-9]+\.[0-9]+)/m.exec(lists);
  assert.ok(found, 'no project(... VERSION ...) line in CMakeLists.txt');
  return found[1];
}

test('the page shows the version the build was made with', async () => {
  const page = await browser.page();
  await waitFor(page, () => document.getElementById('version') !== null);
  const shown = await page.evaluate(() => {
    const line = document.getElementById('version');
    const box = line.getBoundingClientRect();
    return { text: line.textContent.trim(), visible: box.width > 0 && box.height > 0 && line.checkVisibility() };
  });
  assert.equal(shown.text, `ZUNK! ${projectVersion()}`);
  assert.ok(shown.visible, 'the version line is not shown');
  assert.deepEqual(page.errors, []);
  await page.close();
});
