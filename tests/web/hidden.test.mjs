// A hidden tab is the minimised window: the title scrolls as a marquee of 30 characters of the
// title, a blank and the title again, a step at most every 200 ms; shown again, the title returns.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { firstFrame, openBrowser, waitFor } from './lib.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

test('a hidden tab scrolls the title, and the title comes back when the tab is shown', async () => {
  const page = await browser.page('?sound=nosound');
  await firstFrame(page);
  const title = await page.title();
  const marquee = title + ' ' + title;
  const seen = await page.evaluate(() => ZunkPage.state.titles.length);

  const other = await browser.browser.newPage();
  await other.bringToFront();
  await waitFor(page, () => document.visibilityState === 'hidden');
  // Three steps of the marquee after the full title that the activation shows.
  await waitFor(page, (from) => new Set(ZunkPage.state.titles.slice(from).filter((t) => t.length <= 30)).size >= 3, seen);
  const steps = (await page.evaluate((from) => ZunkPage.state.titles.slice(from), seen)).filter((t) => t !== title);
  const offsets = steps.map((t) => marquee.indexOf(t));
  for (const [i, step] of steps.entries()) {
    assert.equal(step, marquee.substr(offsets[i], 30), `step ${i} "${step}" is not 30 characters of "${marquee}"`);
  }
  assert.ok(offsets.every((o, i) => i === 0 || o > offsets[i - 1]), `the marquee went back: ${offsets}`);

  await page.bringToFront();
  await waitFor(page, (full) => document.visibilityState === 'visible' && document.title === full, title);
  await other.close();
});
