// What the page says when a disk cannot be had, and what it shows once the player has ended: each
// failed fetch names its URL and, for another host, the header that host must send; a page opened
// from a file says to serve it; the program's own complaints are lines of their own below the
// sentence that offers a disk; an ended player leaves no frame on the screen; an audio output the
// browser holds is said until it plays.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { demoDisk, openBrowser, runZnk, siteCopy, tempFolder, waitFor } from './lib.mjs';
import { serve } from '../../web/serve.mjs';

let browser, copy, scratch, otherHost, corsHost, refusedPort, homeMadeTitle;

// The demo's skin and its fourth package, as a disk of its own.
function smallDisk(folder, packageBytes) {
  mkdirSync(folder, { recursive: true });
  copyFileSync(path.join(demoDisk, 'system.dat'), path.join(folder, 'system.dat'));
  writeFileSync(path.join(folder, '4-home-made.znk'), packageBytes);
  runZnk('web-index', folder);
  return folder;
}

before(async () => {
  copy = siteCopy();
  scratch = tempFolder();
  const homeMade = readFileSync(path.join(demoDisk, '4-home-made.znk'));
  smallDisk(path.join(copy.folder, 'hosted'), homeMade);
  // Its first song's module (45312 bytes at 20, as `znk list` says) overwritten with bytes that
  // begin no tag: the package scans, the module does not load.
  const spoilt = Buffer.from(homeMade);
  spoilt.fill(0xEE, 20, 20 + 45312);
  smallDisk(path.join(copy.folder, 'spoilt'), spoilt);
  const said = runZnk('wav', path.join(demoDisk, '4-home-made.znk'), '0', path.join(scratch.folder, 'a.wav'), '--seconds', '1');
  homeMadeTitle = said.trim().split(', ').slice(1).join(', ');
  // Other origins (another port): a plain host, and one that allows any origin to read its files.
  otherHost = await serve(copy.folder, 0, { isolation: false });
  corsHost = await serve(copy.folder, 0, { isolation: false, headers: { 'Access-Control-Allow-Origin': '*' } });
  const closed = await serve(copy.folder, 0);
  refusedPort = closed.address().port;
  await new Promise((resolve) => closed.close(resolve));
  browser = await openBrowser(copy.folder);
});
after(async () => {
  await browser.close();
  otherHost.close();
  corsHost.close();
  copy.remove();
  scratch.remove();
});

const problems = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#problems li'), (li) => li.textContent));

test('a disk that cannot be fetched names the URL that failed and what its host must send', async () => {
  const cases = [
    { why: 'another host without CORS headers', disk: () => otherHost.url + 'hosted/' },
    { why: 'a port nothing listens on', disk: () => `http://127.0.0.1:${refusedPort}/hosted/` },
    { why: 'an unknown host', disk: () => 'http://zunk-no-such-host.invalid/hosted/' },
  ];
  for (const { why, disk } of cases) {
    const page = await browser.page('?sound=nosound&disk=' + encodeURIComponent(disk()));
    await waitFor(page, () => ZunkPage.state.error !== null);
    const [line] = await problems(page);
    assert.ok(line.startsWith(disk() + 'index.json: could not be fetched'), `${why}: ${line}`);
    assert.match(line, /Access-Control-Allow-Origin/, why);
    // Nothing runs, and no empty frame stands beside the message.
    assert.equal(await page.evaluate(() => ZunkPage.state.frames), 0, why);
    assert.equal(await page.$eval('#frame', (c) => getComputedStyle(c).display), 'none', why);
    await page.close();
  }
});

test('another host that sends Access-Control-Allow-Origin alone serves a disk the page plays', async () => {
  const page = await browser.page('?sound=nosound&disk=' + encodeURIComponent(corsHost.url + 'hosted/'));
  await waitFor(page, (title) => document.title === title, homeMadeTitle);
  assert.deepEqual(await problems(page), []);
  await page.close();
});

test('the page opened from a file says to serve it over HTTP', async () => {
  const page = await browser.page();
  await page.goto('file://' + path.join(copy.folder, 'index.html'));
  await waitFor(page, () => ZunkPage.state.error !== null);
  assert.match((await problems(page)).join('\n'), /opened from a file.*over HTTP/);
  assert.equal(await page.$eval('#frame', (c) => getComputedStyle(c).display), 'none');
  await page.close();
});

test("a package whose song is not a module is one line of the program's, in a place of its own", async () => {
  const page = await browser.page('?sound=nosound&disk=spoilt/');
  await waitFor(page, () => ZunkPage.state.problems.length > 0);
  assert.deepEqual(await problems(page), ['zunk: 4-home-made.znk: module at 20: not a module that can be played; nothing plays']);
  // Not part of the sentence that offers a disk, and below it.
  const [inBar, barBottom, listTop] = await page.evaluate(() => [
    document.getElementById('disk-bar').contains(document.getElementById('problems')),
    document.getElementById('disk-bar').getBoundingClientRect().bottom,
    document.getElementById('problems').getBoundingClientRect().top,
  ]);
  assert.equal(inBar, false);
  assert.ok(listTop >= barBottom, `${listTop} < ${barBottom}`);
  await page.close();
});

test('after q the frame is gone from the screen and the page says the player has ended', async () => {
  const page = await browser.page('?sound=nosound&disk=hosted/');
  await waitFor(page, (title) => document.title === title, homeMadeTitle);
  await waitFor(page, () => ZunkPage.state.frames > 0);
  await page.focus('#frame');
  await page.keyboard.press('q');
  await waitFor(page, () => ZunkPage.state.exitStatus !== null);
  assert.equal(await page.$eval('#frame', (c) => getComputedStyle(c).display), 'none');
  assert.equal(await (await page.$('#frame')).boundingBox(), null);
  const ended = await (await page.$('#ended')).boundingBox();
  assert.ok(ended && ended.height > 0, 'the ended message is not shown');
  await page.close();
});

test('an audio output the browser holds is said on the page until it plays', async () => {
  // A browser whose audio output stays suspended whatever the page asks (headless chromium lets a
  // page's audio start by itself): the page's contexts are suspended and their resume does nothing.
  const page = await browser.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const resume = AudioContext.prototype.resume;
    self.heldContexts = [];
    self.releaseAudio = () => Promise.all(self.heldContexts.map((c) => resume.call(c)));
    AudioContext.prototype.resume = function () { return Promise.resolve(); };
    self.AudioContext = class extends AudioContext {
      constructor(...args) { super(...args); this.suspend(); self.heldContexts.push(this); }
    };
  });
  await page.goto(browser.url + '?sound=default&disk=hosted/');
  await waitFor(page, () => ZunkPage.state.problems.some((t) => t.startsWith('No sound comes out')));
  await page.evaluate(() => self.releaseAudio());
  await waitFor(page, () => !ZunkPage.state.problems.some((t) => t.startsWith('No sound comes out')));
  assert.equal(await page.$$eval('#problems li', (l) => l.length), 0);
  await page.close();
});
