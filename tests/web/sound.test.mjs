// The page sounds as the desktop player does: what its audio output plays of a module equals znk wav
// of the same song to the last bit, in each of the formats the player reads, and an icon dragged
// onto the record plays the package's SID tune (libsidplay1's filter table comes out a step
// different under emscripten's libm on some tunes: a few samples in a hundred thousand may be off
// by up to 64).
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { captured, demoDisk, firstFrame, framePoint, openBrowser, readWav, runZnk, siteCopy, soundDifference, tempFolder, firstSound, waitFor } from './lib.mjs';

let browser, copy, scratch;
before(async () => { copy = siteCopy(); browser = await openBrowser(copy.folder); scratch = tempFolder(); });
after(async () => { await browser?.close(); copy.remove(); scratch.remove(); });

function wavOf(packageFile, song, seconds) {
  const file = path.join(scratch.folder, `${path.basename(path.dirname(packageFile))}-${path.basename(packageFile)}-${song}.wav`);
  const said = runZnk('wav', packageFile, String(song), file, '--seconds', String(seconds));
  return { ...readWav(file), title: said.trim().split(', ').slice(1).join(', ') };
}

// A disk beside the page whose one package holds song `song` of a demo package, which the player
// then plays first.
function diskOfSong(name, packageName, song) {
  const extracted = path.join(scratch.folder, name);
  runZnk('extract', path.join(demoDisk, packageName), extracted);
  const prefix = String(song).padStart(2, '0') + '-';
  const songFile = readdirSync(extracted).find((file) => file.startsWith(prefix) && !file.includes('-text-'));
  const folder = path.join(copy.folder, name);
  mkdirSync(folder);
  copyFileSync(path.join(demoDisk, 'system.dat'), path.join(folder, 'system.dat'));
  runZnk('create', path.join(folder, '1-song.znk'), '--picture', path.join(extracted, 'picture.png'), path.join(extracted, songFile));
  runZnk('web-index', folder);
  return path.join(folder, '1-song.znk');
}

// Answers the overlay with the output and returns what the page played of its first song.
async function playedByThePage(query) {
  const page = await browser.page(query);
  await waitFor(page, () => !document.getElementById('setup').hidden);
  await page.click('#setup-output');
  return { page, samples: await captured(page) };
}

test('the overlay asks first; its output button starts the sound, which equals znk wav of the first module', async () => {
  const packageFile = path.join(demoDisk, '1-tracker-classics.znk');
  const expected = wavOf(packageFile, 0, 6);
  const page = await browser.page('?capture=4');
  await waitFor(page, () => !document.getElementById('setup').hidden);
  assert.equal(await page.title(), 'Sound Setup In Progress...');
  assert.equal(await page.evaluate(() => ZunkPage.state.frames), 0);
  await page.click('#setup-output');
  const samples = await captured(page);
  assert.equal(await page.evaluate(() => ZunkPage.audioRate()), expected.rate);
  assert.equal(await page.title(), expected.title);
  assert.equal(soundDifference(samples, expected), '');
});

test('S3M, XM and IT modules sound as znk wav renders them, to the last bit', async () => {
  const cases = [
    { format: 'S3M', packageName: '1-tracker-classics.znk', song: 1 },
    { format: 'XM', packageName: '1-tracker-classics.znk', song: 2 },
    { format: 'IT', packageName: '3-deep-cuts.znk', song: 4 },
  ];
  const differences = {};
  for (const { format, packageName, song } of cases) {
    const packageFile = diskOfSong(format.toLowerCase(), packageName, song);
    const expected = wavOf(packageFile, 0, 6);
    const { page, samples } = await playedByThePage(`?capture=4&disk=${format.toLowerCase()}/`);
    assert.equal(await page.title(), expected.title, format);
    differences[format] = soundDifference(samples, expected);
    await page.close();
  }
  assert.deepEqual(differences, { S3M: '', XM: '', IT: '' });
});

test('an icon dragged onto the record plays its package: the SID title and its sound', async () => {
  const expected = wavOf(path.join(demoDisk, '2-sid-sessions.znk'), 0, 8);
  const page = await browser.page('?sound=default', { width: 1000, height: 800 });
  await firstFrame(page);
  await page.click('#frame');  // the click a page needs before it may sound
  await page.evaluate(() => { ZunkPage.capture(6 * 44100); });
  // The second icon of the strip (x from 65 to 109, y up to 44) onto the record's centre (116, 172).
  const icon = await framePoint(page, 87, 22), record = await framePoint(page, 116, 172);
  await page.mouse.move(icon.x, icon.y);
  await page.mouse.down();
  for (let step = 1; step <= 10; ++step) {
    await page.mouse.move(icon.x + (record.x - icon.x) * step / 10, icon.y + (record.y - icon.y) * step / 10);
  }
  await page.mouse.up();
  await waitFor(page, (title) => document.title === title, expected.title);
  const samples = await captured(page);

  // The capture holds the end of the module, then the tune from its start: find where that is.
  const near = (a, b) => Math.abs(a - b) <= 64;
  const tuneStart = firstSound(expected.samples), probe = expected.samples.subarray(tuneStart, tuneStart + 2000);
  let at = -1;
  for (let k = 0; k + probe.length <= samples.length && at < 0; k += 2) {
    let i = 0;
    while (i < probe.length && near(samples[k + i], probe[i])) ++i;
    if (i === probe.length) at = k;
  }
  assert.ok(at >= 0, "the tune's start is nowhere in what the page played");
  const heard = samples.subarray(at);
  const want = expected.samples.subarray(tuneStart, tuneStart + heard.length);
  let off = 0, worst = 0;
  heard.forEach((s, i) => { const d = Math.abs(s - want[i]); if (d) ++off; worst = Math.max(worst, d); });
  assert.ok(heard.length > 44100 * 2, `only ${heard.length / 2} frames of the tune`);
  assert.ok(worst <= 64 && off <= heard.length / 10000, `${off} of ${heard.length} samples differ, by up to ${worst}`);
});
