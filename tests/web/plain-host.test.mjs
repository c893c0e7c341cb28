// The site on a static host that sends no headers but the type and the length: the page's own
// service worker adds the isolation headers to the site's responses, the page loads once more
// under it, and the demo disk plays; the next visit is isolated from its first load.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { demoDisk, openBrowser, runZnk, tempFolder, waitFor } from './lib.mjs';

let browser, scratch, firstTitle;
before(async () => {
  scratch = tempFolder();
  const said = runZnk('wav', path.join(demoDisk, '1-tracker-classics.znk'), '0', path.join(scratch.folder, 'a.wav'), '--seconds', '1');
  firstTitle = said.trim().split(', ').slice(1).join(', ');
  browser = await openBrowser(undefined, [], { isolation: false });
});
after(async () => { await browser.close(); scratch.remove(); });

test('a host without headers: the page isolates itself with one reload and plays', async () => {
  const page = await browser.browser.newPage();
  let loads = 0;
  page.on('framenavigated', (frame) => { if (frame === page.mainFrame()) ++loads; });
  const response = await page.goto(browser.url + '?sound=nosound');
  assert.equal(response.headers()['cross-origin-embedder-policy'], undefined, 'the host sends no isolation headers');
  await waitFor(page, (title) => document.title === title, firstTitle);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, ZunkPage.state.problems]), [true, []]);
  assert.equal(loads, 2, 'one reload');

  const again = await browser.browser.newPage();
  await again.goto(browser.url + '?sound=nosound');
  await waitFor(again, (title) => document.title === title, firstTitle);
  assert.equal(await again.evaluate(() => performance.getEntriesByType('navigation')[0].type), 'navigate');
});
