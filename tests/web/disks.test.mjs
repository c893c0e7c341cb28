// The three ways of giving the page a disk -- a hosted folder's URL with its index.json, a folder
// picked with the page's button, files dropped on the page -- each end with the player started on
// that disk, as the desktop player starts in its folder. The set-up's Cancel ends the program.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { demoDisk, firstFrame, openBrowser, runZnk, siteCopy, tempFolder, waitFor } from './lib.mjs';

let browser, copy, scratch, homeMadeTitle, classicsTitle;

// A disk of the demo's skin and its fourth package alone, with the skin's name in another case.
function smallDisk(folder, skinName) {
  mkdirSync(folder, { recursive: true });
  copyFileSync(path.join(demoDisk, 'system.dat'), path.join(folder, skinName));
  copyFileSync(path.join(demoDisk, '4-home-made.znk'), path.join(folder, '4-home-made.znk'));
  // What the player does not read is not copied in.
  writeFileSync(path.join(folder, 'notes.txt'), 'not part of the disk\n');
  return folder;
}

function titleOf(packageFile) {
  const said = runZnk('wav', packageFile, '0', path.join(scratch.folder, path.basename(packageFile) + '.wav'), '--seconds', '1');
  return said.trim().split(', ').slice(1).join(', ');
}

before(async () => {
  copy = siteCopy();
  scratch = tempFolder();
  smallDisk(path.join(copy.folder, 'hosted'), 'system.dat');
  runZnk('web-index', path.join(copy.folder, 'hosted'));
  homeMadeTitle = titleOf(path.join(demoDisk, '4-home-made.znk'));
  classicsTitle = titleOf(path.join(demoDisk, '1-tracker-classics.znk'));
  browser = await openBrowser(copy.folder);
});
after(async () => { await browser?.close(); copy.remove(); scratch.remove(); });

test('without ?disk= the page plays the demo disk', async () => {
  const page = await browser.page('?sound=nosound');
  await waitFor(page, (title) => document.title === title, classicsTitle);
});

test('?disk=URL fetches the files its index.json lists and plays that disk', async () => {
  const page = await browser.page('?sound=nosound&disk=hosted/');
  await waitFor(page, (title) => document.title === title, homeMadeTitle);
  const files = await page.evaluate(() => ZunkPage.state.disk);
  assert.match(files, /^\/disks\/\d+$/);
  assert.deepEqual(page.errors, []);
});

test('a ?disk= folder without index.json is said on the page, and nothing starts', async () => {
  const page = await browser.page('?sound=nosound&disk=nowhere/');
  await waitFor(page, () => ZunkPage.state.error !== null);
  assert.match(await page.evaluate(() => ZunkPage.state.error), /nowhere\/index\.json: 404/);
  assert.equal(await page.evaluate(() => ZunkPage.state.frames), 0);
});

test('a folder picked with the button replaces the disk that plays', async () => {
  const folder = smallDisk(path.join(scratch.folder, 'picked'), 'SYSTEM.DAT');
  const page = await browser.page('?sound=nosound');
  await waitFor(page, (title) => document.title === title, classicsTitle);
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 30000 }), page.click('#disk-bar .button')]);
  await chooser.accept([folder]);
  await waitFor(page, (title) => document.title === title, homeMadeTitle);
  await firstFrame(page);
  assert.deepEqual(await page.evaluate(() => Array.from(ZunkPage.zunkFiles()).sort()), ['4-home-made.znk', 'system.dat', 'temp.mod']);
});

test('files dropped on the page replace the disk that plays', async () => {
  const folder = smallDisk(path.join(scratch.folder, 'dropped'), 'System.Dat');
  const page = await browser.page('?sound=nosound');
  await waitFor(page, (title) => document.title === title, classicsTitle);
  const box = await (await page.$('#frame')).boundingBox();
  const at = { x: box.x + 10, y: box.y + 10 };
  const data = {
    items: [], dragOperationsMask: 1,
    files: ['System.Dat', '4-home-made.znk', 'notes.txt'].map((name) => path.join(folder, name)),
  };
  await page.mouse.dragEnter(at, data);
  await page.mouse.dragOver(at, data);
  await page.mouse.drop(at, data);
  await waitFor(page, (title) => document.title === title, homeMadeTitle);
  assert.deepEqual(await page.evaluate(() => Array.from(ZunkPage.zunkFiles()).sort()), ['4-home-made.znk', 'system.dat', 'temp.mod']);
});

test('Cancel in the set-up overlay ends the program with status 0 before any frame', async () => {
  const page = await browser.page('');
  await waitFor(page, () => !document.getElementById('setup').hidden);
  await page.click('#setup-cancel');
  await waitFor(page, () => ZunkPage.state.exitStatus !== null);
  assert.deepEqual(await page.evaluate(() => [ZunkPage.state.exitStatus, ZunkPage.state.frames, document.getElementById('ended').hidden]),
                   [0, 0, false]);
  const cancelled = await browser.page('?sound=cancel');
  await waitFor(cancelled, () => ZunkPage.state.exitStatus !== null);
  assert.equal(await cancelled.evaluate(() => ZunkPage.state.frames), 0);
});
