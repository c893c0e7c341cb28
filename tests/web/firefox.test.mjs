// The page in Debian's Firefox ESR (WebDriver BiDi), served with the isolation headers: the overlay
// asks first and its output button starts the sound, which equals znk wav of the demo disk's first
// module sample for sample, as in Chromium. (A host without headers is tried in Firefox by
// web-site.test.mjs.)
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { captured, demoDisk, openBrowser, readWav, runZnk, soundDifference, tempFolder, waitFor } from './lib.mjs';

let browser, scratch;
before(async () => { browser = await openBrowser(undefined, [], undefined, 'firefox'); scratch = tempFolder(); });
after(async () => { await browser.close(); scratch.remove(); });

test('firefox: the output button starts the sound, which equals znk wav of the first module', async () => {
  const wav = path.join(scratch.folder, 'first.wav');
  const said = runZnk('wav', path.join(demoDisk, '1-tracker-classics.znk'), '0', wav, '--seconds', '6');
  const expected = readWav(wav);
  const page = await browser.browser.newPage();
  await page.goto(browser.url + '?capture=4');
  await waitFor(page, () => !document.getElementById('setup').hidden);
  assert.equal(await page.title(), 'Sound Setup In Progress...');
  await page.click('#setup-output');
  const samples = await captured(page);
  assert.equal(await page.evaluate(() => ZunkPage.audioRate()), expected.rate);
  assert.equal(await page.title(), said.trim().split(', ').slice(1).join(', '));
  assert.equal(soundDifference(samples, expected), '');
});
