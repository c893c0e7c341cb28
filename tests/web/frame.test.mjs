// The page draws what the desktop player draws: its first frame equals znk preview of the same disk
// wherever the picture does not move with time: outside the turntable, whose record turns (its
// centre (116, 172) and radius 115 are where the player lays a record; the rim's edge pixels change
// with the angle too), outside the tonearm's reach, which sways with the clock and follows the song
// (its pivot (222, 271) and radius 134), and at the pixels that keep their colour across znk
// preview's ticks.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { demoDisk, firstFrame, frameHeight, frameWidth, openBrowser, readPng, runZnk, tempFolder } from './lib.mjs';

let browser, scratch;
before(async () => { browser = await openBrowser(); scratch = tempFolder(); });
after(async () => { await browser?.close(); scratch.remove(); });

test('the first frame equals znk preview of the demo disk on the still parts', async () => {
  // Pixels that keep their colour across these ticks are the still parts.
  const previews = [0, 700, 1900, 3300, 5100, 8000].map((tick) => {
    const file = path.join(scratch.folder, `preview-${tick}.png`);
    runZnk('preview', demoDisk, file, '--tick', String(tick));
    return readPng(file).rgba;
  });
  const page = await browser.page('?sound=nosound');
  const frame = await firstFrame(page);
  assert.equal(frame.length, frameWidth * frameHeight * 4);
  let still = 0;
  const wrong = [];
  for (let p = 0; p < frameWidth * frameHeight; ++p) {
    const x = p % frameWidth, y = Math.floor(p / frameWidth);
    if ((x - 116) ** 2 + (y - 172) ** 2 <= 118 ** 2 || (x - 222) ** 2 + (y - 271) ** 2 <= 137 ** 2) continue;
    const at = p * 4;
    const same = previews.every((q) => q[at] === previews[0][at] && q[at + 1] === previews[0][at + 1] && q[at + 2] === previews[0][at + 2]);
    if (!same) continue;
    ++still;
    if (frame[at] !== previews[0][at] || frame[at + 1] !== previews[0][at + 1] || frame[at + 2] !== previews[0][at + 2] || frame[at + 3] !== 255) {
      if (wrong.length < 5) wrong.push(`(${x}, ${y}): page ${frame.subarray(at, at + 4)} preview ${previews[0].subarray(at, at + 3)}`);
      else wrong.push(null);
    }
  }
  // The deck, the strip of icons and the arrows: more than a third of the frame.
  assert.ok(still > frameWidth * frameHeight / 3, `only ${still} still pixels`);
  assert.deepEqual(wrong.filter(Boolean), [], `${wrong.length} of ${still} still pixels differ`);
  assert.deepEqual(page.errors, []);
});

test('the canvas is shown at the largest whole scale that fits, with sharp pixels', async () => {
  const page = await browser.page('?sound=nosound', { width: 1300, height: 1000 });
  await firstFrame(page);
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('frame');
    const r = canvas.getBoundingClientRect();
    return { width: r.width, height: r.height, rendering: getComputedStyle(canvas).imageRendering };
  });
  assert.deepEqual(shown, { width: 1200, height: 900, rendering: 'pixelated' });
});
