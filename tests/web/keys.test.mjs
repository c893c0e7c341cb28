// The keys work the page as they work the desktop player, once the canvas has the page's focus
// (it takes it when the player starts and when it is clicked): Right and Left change the song (the
// title and the tonearm), Up and Down move the knob by 4 of 64 (its picture at the places the volume
// gives it) and the volume, Page Down and Up the package, Home the first song, Space pauses and plays
// on; q and Ctrl+Q end the player through its shutdown, and the page says so. Keys typed into another field stay there, and
// Space, the arrow and Page keys scroll the page everywhere but on the canvas.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  captured, currentFrame, demoDisk, firstFrame, framePoint, openBrowser, readPng, runZnk, tempFolder, waitFor,
} from './lib.mjs';

let browser, scratch;
before(async () => { browser = await openBrowser(); scratch = tempFolder(); });
after(async () => { await browser?.close(); scratch.remove(); });

function titleOf(packageName, song) {
  const said = runZnk('wav', path.join(demoDisk, packageName), String(song), path.join(scratch.folder, `${packageName}-${song}.wav`), '--seconds', '1', '--force');
  return said.trim().split(', ').slice(1).join(', ');
}

const rgbAt = (rgba, x, y) => Array.from(rgba.subarray((y * 400 + x) * 4, (y * 400 + x) * 4 + 3));
const hex = (rgb) => rgb.map((c) => c.toString(16).padStart(2, '0')).join('');

// The tonearm of song k of the first package (4 songs) stands at 0.4 - k / 8 radians about its pivot
// (222, 271). At these pixels the arm, or the deck it left, keeps its colour while the arm sways and
// the record turns, and the other song shows something else: song 0's head (its bright rim at
// (221, 133), its shaft at (230, 174)); song 1's orange cue at (209, 144) and the deck at (231, 231)
// that song 0's shaft covers. The deck pixels next to the record's rim (116, 172; radius 115) are
// not among them: the turning label covers some of them at some angles.
const armPoints = [[[221, 133], [230, 174]], [[209, 144], [231, 231]]];
// The arm sways with sin(tick / 100) and the record turns by tick / 1000 radians: every 471 ticks
// is three quarters of a sway (at -1, 0, 1, 0 in turn) and a little under half a radian of the
// record, over more than a whole turn.
const swayTicks = Array.from({ length: 15 }, (_, k) => 471 * k);

// The arm's pixels of a song, checked to keep their colour across the sway, and znk preview's frame.
function armOf(song) {
  const previews = swayTicks.map((tick) => {
    const file = path.join(scratch.folder, `song-${song}-${tick}.png`);
    runZnk('preview', demoDisk, file, '--song', String(song), '--tick', String(tick));
    return readPng(file).rgba;
  });
  const pixels = armPoints[song].map(([x, y]) => {
    const colours = new Set(previews.map((p) => hex(rgbAt(p, x, y))));
    assert.equal(colours.size, 1, `song ${song} at (${x}, ${y}) is not still in znk preview: ${[...colours]}`);
    return { x, y, rgb: rgbAt(previews[0], x, y) };
  });
  return { pixels, preview: previews[0] };
}

test('Right and Left change the song: the title and the tonearm; Page Down, Page Up and Home', async () => {
  const titles = [0, 1].map((song) => titleOf('1-tracker-classics.znk', song));
  const sid = titleOf('2-sid-sessions.znk', 0);
  const arm = [armOf(0), armOf(1)];
  for (const [song, { pixels }] of arm.entries()) {
    for (const { x, y, rgb } of pixels) {
      assert.notEqual(hex(rgbAt(arm[1 - song].preview, x, y)), hex(rgb), `songs 0 and 1 look alike at (${x}, ${y})`);
    }
  }
  const page = await browser.page('?sound=nosound');
  const first = await firstFrame(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'frame', 'the player has the focus');
  assert.equal(await page.title(), titles[0]);
  const expectArm = (frame, song) => {
    for (const { x, y, rgb } of arm[song].pixels) assert.equal(hex(rgbAt(frame, x, y)), hex(rgb), `song ${song}'s arm at (${x}, ${y})`);
  };
  expectArm(first, 0);

  await page.keyboard.press('ArrowRight');
  await waitFor(page, (title) => document.title === title, titles[1]);
  expectArm(await currentFrame(page), 1);

  await page.keyboard.press('ArrowLeft');
  await waitFor(page, (title) => document.title === title, titles[0]);
  expectArm(await currentFrame(page), 0);

  await page.keyboard.press('ArrowRight');
  await waitFor(page, (title) => document.title === title, titles[1]);
  await page.keyboard.press('Home');
  await waitFor(page, (title) => document.title === title, titles[0]);
  await page.keyboard.press('PageDown');
  await waitFor(page, (title) => document.title === title, sid);
  await page.keyboard.press('PageUp');
  await waitFor(page, (title) => document.title === title, titles[0]);
  assert.deepEqual(page.errors, []);
});

// The knob's picture, 28 x 18 at offset 742144 of system.dat (blue, green, red, 0), centred on (323, y):
// its top-left pixel is at (309, y - 9). Pure red lets the frame show through.
function knobPicture() {
  const skin = readFileSync(path.join(demoDisk, 'system.dat'));
  const texels = [];
  for (let y = 0; y < 18; ++y) {
    for (let x = 0; x < 28; ++x) {
      const at = 742144 + (y * 28 + x) * 4;
      const [b, g, r] = [skin[at], skin[at + 1], skin[at + 2]];
      if (!(r === 255 && g === 0 && b === 0)) texels.push([x, y, r, g, b]);
    }
  }
  return texels;
}

// Waits until the canvas shows the knob with its centre at (323, y).
function knobAt(page, texels, y) {
  return waitFor(page, ([texels, top]) => {
    const data = document.getElementById('frame').getContext('2d').getImageData(309, top, 28, 18).data;
    return texels.every(([x, y, r, g, b]) => data[(y * 28 + x) * 4] === r && data[(y * 28 + x) * 4 + 1] === g && data[(y * 28 + x) * 4 + 2] === b);
  }, [texels, y - 9]);
}

// Waits until the player has taken the keys pressed so far: it takes them on the passes of the
// browser's next frame callbacks, one a pass, and each pass presents a frame.
async function keysTaken(page) {
  const from = await page.evaluate(() => ZunkPage.state.frames);
  await waitFor(page, (n) => ZunkPage.state.frames > n + 1, from);
}

// What the output plays once the samples mixed before the last key taken have gone (the mixer keeps
// 2048 frames ahead; a quarter of a second is well past them).
async function heardAfterKey(page) {
  await page.evaluate(() => { ZunkPage.capture(44100); });
  return (await captured(page)).subarray(2 * 11025);
}

test('Up and Down move the knob by 4 of 64 and change the volume', async () => {
  const texels = knobPicture();
  assert.ok(texels.length > 100, `only ${texels.length} texels of the knob are not transparent`);
  const page = await browser.page('?sound=default');
  await firstFrame(page);
  // Volume 64, the knob at the top of its track.
  await knobAt(page, texels, 196);
  // Each step is the lowest place that gives the volume: 60 at 201, 0 at 286, 4 at 280.
  await page.keyboard.press('ArrowDown');
  await knobAt(page, texels, 201);
  for (let i = 0; i < 15; ++i) await page.keyboard.press('ArrowDown');
  await knobAt(page, texels, 286);
  const silent = await heardAfterKey(page);
  assert.ok(silent.length > 0 && silent.every((s) => s === 0), 'sound at volume 0');
  await page.keyboard.press('ArrowUp');
  await knobAt(page, texels, 280);
  const quiet = await heardAfterKey(page);
  assert.ok(quiet.some((s) => s !== 0), 'silence at volume 4');
  for (let i = 0; i < 15; ++i) await page.keyboard.press('ArrowUp');
  await knobAt(page, texels, 196);
  const peak = (samples) => samples.reduce((m, s) => Math.max(m, Math.abs(s)), 0);
  const loud = await heardAfterKey(page);
  assert.ok(peak(loud) > 4 * peak(quiet), `the peak at volume 64 is ${peak(loud)}, at volume 4 ${peak(quiet)}`);
  assert.deepEqual(page.errors, []);
});

test('Space pauses and plays on, and does not scroll the page', async () => {
  // Small enough that the page scrolls.
  const page = await browser.page('?sound=default', { width: 440, height: 300 });
  await firstFrame(page);
  assert.ok((await heardAfterKey(page)).some((s) => s !== 0), 'silence before the pause');
  await page.evaluate(() => scrollTo(0, 0));
  await page.keyboard.press(' ');
  await keysTaken(page);
  const paused = await heardAfterKey(page);
  assert.ok(paused.length > 0 && paused.every((s) => s === 0), 'sound while paused');
  await page.keyboard.press(' ');
  await keysTaken(page);
  assert.ok((await heardAfterKey(page)).some((s) => s !== 0), 'silence after Space again');
  assert.equal(await page.evaluate(() => scrollY), 0, 'Space scrolled the page');
  assert.deepEqual(page.errors, []);
});

test('q and Ctrl+Q end the player through its shutdown with status 0; the page says so and can start again', async () => {
  const page = await browser.page('?sound=nosound');
  await firstFrame(page);
  assert.ok((await page.evaluate(() => ZunkPage.zunkFiles())).includes('temp.mod'));
  await page.keyboard.press('q');
  await waitFor(page, () => ZunkPage.state.exitStatus !== null);
  assert.deepEqual(await page.evaluate(() => [ZunkPage.state.exitStatus, ZunkPage.state.running,
    document.getElementById('ended').hidden, document.getElementById('frame').hidden]), [0, false, false, true]);
  assert.ok(!(await page.evaluate(() => ZunkPage.zunkFiles())).includes('temp.mod'), 'temp.mod is left behind');

  // Another disk starts the player again, and its keys work.
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 30000 }), page.click('#disk-bar .button')]);
  await chooser.accept([demoDisk]);
  await waitFor(page, () => ZunkPage.state.running && ZunkPage.state.frames > 0);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'frame');
  await page.keyboard.down('Control');
  await page.keyboard.press('q');
  await page.keyboard.up('Control');
  await waitFor(page, () => ZunkPage.state.exitStatus !== null);
  assert.deepEqual(await page.evaluate(() => [ZunkPage.state.exitStatus, document.getElementById('ended').hidden]), [0, false]);
  assert.ok(!(await page.evaluate(() => ZunkPage.zunkFiles())).includes('temp.mod'));
  assert.deepEqual(page.errors, []);
});

test('keys typed into another field stay there; on the canvas the arrow and Page keys do not scroll the page', async () => {
  const classics = titleOf('1-tracker-classics.znk', 0), sid = titleOf('2-sid-sessions.znk', 0);
  // Small enough that the page scrolls.
  const page = await browser.page('?sound=nosound', { width: 440, height: 300 });
  await firstFrame(page);
  await page.evaluate(() => {
    const field = document.createElement('input');
    field.id = 'field';
    document.querySelector('main').append(field);
    window.keys = [];
    addEventListener('keydown', (e) => window.keys.push([e.target.id, e.key, e.defaultPrevented]));
  });
  assert.ok(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight), 'the page does not scroll');

  await page.focus('#field');
  await page.keyboard.type('q');
  for (const key of ['ArrowRight', 'PageDown']) await page.keyboard.press(key);
  assert.equal(await page.$eval('#field', (f) => f.value), 'q');
  await currentFrame(page);
  assert.deepEqual(await page.evaluate(() => [ZunkPage.state.running, document.title]), [true, classics]);

  // A click gives the canvas the focus; a click away from the controls, so nothing else changes.
  await page.evaluate(() => scrollTo(0, 0));
  const corner = await framePoint(page, 5, 290);
  await page.mouse.click(corner.x, corner.y);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'frame');
  await page.evaluate(() => { scrollTo(0, 0); window.keys = []; });
  await page.keyboard.press('PageDown');
  await waitFor(page, (title) => document.title === title, sid);
  for (const key of ['ArrowDown', 'PageDown', 'ArrowUp', 'Home']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => scrollY), 0, 'the page scrolled');
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Control');
  await page.keyboard.press('Tab');
  assert.deepEqual(await page.evaluate(() => window.keys), [
    ['frame', 'PageDown', true], ['frame', 'ArrowDown', true], ['frame', 'PageDown', true], ['frame', 'ArrowUp', true],
    ['frame', 'Home', true], ['frame', 'Control', false], ['frame', 'ArrowRight', false], ['frame', 'Tab', false],
  ], 'the keys the player takes, and only those, are kept from the browser');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'frame', 'Tab moves the focus on');
  // The player takes the keys on its next passes, after the presses have returned.
  const deepCuts = titleOf('3-deep-cuts.znk', 0);
  await waitFor(page, (title) => document.title === title, deepCuts).catch(() => {});
  assert.equal(await page.title(), deepCuts, 'Page Down went on to the third package');
  assert.deepEqual(page.errors, []);
});

test('the focus the player takes is not ringed; the focus Tab brings back to it is', async () => {
  const page = await browser.page('?sound=nosound');
  await firstFrame(page);
  const seen = () => page.evaluate(() => [document.activeElement.id, getComputedStyle(document.getElementById('frame')).outlineStyle]);
  assert.deepEqual(await seen(), ['frame', 'none'], 'at the start');
  await page.evaluate(() => {
    const field = document.createElement('input');
    field.id = 'field';
    document.querySelector('main').append(field);
  });
  await page.keyboard.press('Tab');
  assert.deepEqual(await seen(), ['field', 'none']);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const [id, ring] = await seen();
  assert.equal(id, 'frame');
  assert.notEqual(ring, 'none', 'Shift+Tab came back to the player: its ring shows');
  const corner = await framePoint(page, 5, 290);
  await page.mouse.click(corner.x, corner.y);
  assert.deepEqual(await seen(), ['frame', 'none'], 'after a click');
  assert.deepEqual(page.errors, []);
});
