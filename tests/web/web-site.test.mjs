// What `znk web-site` writes plays as uploaded: served by a static host that sends no headers but
// the type and the length, the page isolates itself, opens the disk the folder holds (not the demo
// disk) and its first song sounds as znk wav renders it, in Chromium and in Firefox ESR; the host
// sends the gzip copies the command wrote to a browser that takes them.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { gunzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { captured, demoDisk, openBrowser, readWav, runZnk, site, soundDifference, tempFolder, waitFor } from './lib.mjs';

let scratch, out, expected;
before(() => {
  scratch = tempFolder();
  // A disk whose first package is the demo disk's third: its first song is not the demo's.
  const disk = path.join(scratch.folder, 'disk');
  mkdirSync(disk);
  copyFileSync(path.join(demoDisk, 'system.dat'), path.join(disk, 'system.dat'));
  copyFileSync(path.join(demoDisk, '3-deep-cuts.znk'), path.join(disk, '1-deep-cuts.znk'));
  out = path.join(scratch.folder, 'upload');
  runZnk('web-site', '--site', site, disk, out);
  const wav = path.join(scratch.folder, 'first.wav');
  const said = runZnk('wav', path.join(disk, '1-deep-cuts.znk'), '0', wav, '--seconds', '6');
  expected = { ...readWav(wav), title: said.trim().split(', ').slice(1).join(', ') };
});
after(() => scratch.remove());

test('the host sends the gzip copies to a browser that takes them', async () => {
  const host = await serve(out, 0, { isolation: false });
  try {
    for (const file of ['zunk.wasm', 'disk/index.json', 'disk/1-deep-cuts.znk']) {
      const body = await new Promise((resolve, reject) => {
        http.get(host.url + file, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
          const parts = [];
          response.on('data', (part) => parts.push(part));
          response.on('end', () => resolve({ encoding: response.headers['content-encoding'], bytes: Buffer.concat(parts) }));
        }).on('error', reject);
      });
      assert.equal(body.encoding, 'gzip', file);
      assert.deepEqual(gunzipSync(body.bytes), readFileSync(path.join(out, file)), file);
    }
  } finally {
    host.close();
  }
});

for (const which of ['chromium', 'firefox']) {
  test(`${which}: the folder znk web-site wrote plays its disk from a host without headers`, async () => {
    const browser = await openBrowser(out, [], { isolation: false }, which);
    try {
      const page = await browser.browser.newPage();
      await page.goto(browser.url + '?capture=4');
      await waitFor(page, () => self.crossOriginIsolated && !document.getElementById('setup').hidden);
      await page.click('#setup-output');
      const samples = await captured(page);
      assert.equal(await page.title(), expected.title);
      assert.equal(soundDifference(samples, expected), '');
    } finally {
      await browser.close();
    }
  });
}
