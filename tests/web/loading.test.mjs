// How a hosted disk arrives: the player starts once the program, the skin and the first package
// are there, the other packages come after it (the progress said in bytes), and the index's sizes
// and count are checked before any file is fetched; a body that grows past its size is cut off.
// serve.mjs sends the precompressed copies with Content-Encoding.
import assert from 'node:assert/strict';
import { createReadStream, copyFileSync, mkdirSync, readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { request as httpRequest, createServer } from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { demoDisk, eventTimeout, openBrowser, runZnk, site, siteCopy, tempFolder, waitFor } from './lib.mjs';
import { serve } from '../../web/serve.mjs';

let browser, copy, scratch, host, titles;

// Another host (CORS), whose packages but the first are held back until the test lets them go, and
// which logs every request (heldAsked: the first held request's path, once it has come); /endless/
// sends a package without end.
function heldHost(folder) {
  const log = [];
  let release, asked;
  const released = new Promise((resolve) => { release = resolve; });
  const heldAsked = new Promise((resolve) => { asked = resolve; });
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    log.push(name);
    const headers = { 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store' };
    if (name.startsWith('/endless/') && name.endsWith('.znk')) {
      res.writeHead(200, { ...headers, 'Content-Type': 'application/octet-stream' });
      const block = Buffer.alloc(1 << 16, 0xEE);
      server.endlessSent = 0;
      const more = () => {
        while (!res.destroyed && server.endlessSent < (64 << 20)) {
          server.endlessSent += block.length;
          if (!res.write(block)) { res.once('drain', more); return; }
        }
        res.end();
      };
      res.on('close', () => { server.endlessClosed = true; });
      more();
      return;
    }
    const file = path.join(folder, path.normalize(name));
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404, headers);
      res.end();
      return;
    }
    if (/\/held\/[2-9][^/]*\.znk$/.test(name)) {
      asked(name);
      await released;
    }
    res.writeHead(200, { ...headers, 'Content-Length': statSync(file).size });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.url = `http://127.0.0.1:${server.address().port}/`;
    Object.assign(server, { log, release, heldAsked });
    resolve(server);
  }));
}

function titleOf(packageName) {
  const said = runZnk('wav', path.join(demoDisk, packageName), '0', path.join(scratch.folder, packageName + '.wav'), '--seconds', '1');
  return said.trim().split(', ').slice(1).join(', ');
}

function writeIndex(folder, files) {
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, 'index.json'), JSON.stringify({ files }));
}

before(async () => {
  copy = siteCopy();
  scratch = tempFolder();
  titles = { first: titleOf('1-tracker-classics.znk'), sid: titleOf('2-sid-sessions.znk') };
  const held = path.join(copy.folder, 'held');
  mkdirSync(held);
  for (const name of ['system.dat', '1-tracker-classics.znk', '2-sid-sessions.znk', '3-deep-cuts.znk']) {
    copyFileSync(path.join(demoDisk, name), path.join(held, name));
  }
  runZnk('web-index', held);
  const packageSize = statSync(path.join(demoDisk, '1-tracker-classics.znk')).size;
  const skin = { name: 'system.dat', size: statSync(path.join(demoDisk, 'system.dat')).size };
  // 1001 packages and the skin (the files need not be there: the log shows any request for them).
  writeIndex(path.join(copy.folder, 'many'), [skin, ...Array.from({ length: 1001 }, (_, i) => ({ name: `p${i}.znk`, size: packageSize }))]);
  // Two files whose sizes together pass 256 MB.
  writeIndex(path.join(copy.folder, 'large'), [skin, { name: 'a.znk', size: 200 << 20 }, { name: 'b.znk', size: 100 << 20 }]);
  // A package whose file holds more than its index says.
  const small = path.join(copy.folder, 'small');
  writeIndex(small, [skin, { name: '1-tracker-classics.znk', size: 1000 }]);
  copyFileSync(path.join(demoDisk, 'system.dat'), path.join(small, 'system.dat'));
  copyFileSync(path.join(demoDisk, '1-tracker-classics.znk'), path.join(small, '1-tracker-classics.znk'));
  // A package that claims a size in bounds and never ends.
  writeIndex(path.join(copy.folder, 'endless'), [skin, { name: 'x.znk', size: 1 << 20 }]);
  copyFileSync(path.join(demoDisk, 'system.dat'), path.join(copy.folder, 'endless', 'system.dat'));
  host = await heldHost(copy.folder);
  browser = await openBrowser(copy.folder);
});
after(async () => { await browser.close(); host.close(); copy.remove(); scratch.remove(); });

test('the first package plays before the others arrive; they are fetched after it, then play', async () => {
  // The strip's icons come from the other packages: the frame waits for them, the song does not.
  const page = await browser.page('?sound=nosound&disk=' + encodeURIComponent(host.url + 'held/'));
  await waitFor(page, (title) => document.title === title, titles.first);
  // The other packages were asked for, and are still held: the status line counts the bytes.
  await waitFor(page, () => /fetching the rest of .*\(\d[\d,]* KB of \d[\d,]* KB\)/.test(document.getElementById('status').textContent));
  // The request comes to the host on a way of its own, maybe after the page has said it.
  const timeout = new Promise((resolve, reject) => setTimeout(() => reject(new Error(`no package held: ${host.log.join(' ')}`)), eventTimeout).unref());
  assert.equal(await Promise.race([host.heldAsked, timeout]), '/held/2-sid-sessions.znk');
  assert.deepEqual(await page.evaluate(() => [ZunkPage.state.arrived, ZunkPage.state.frames, ZunkPage.state.running]), [[], 0, true]);
  host.release();
  await waitFor(page, () => ZunkPage.state.arrived.length === 2);
  await waitFor(page, () => ZunkPage.state.frames > 0);
  assert.deepEqual(await page.evaluate(() => ZunkPage.state.arrived), ['2-sid-sessions.znk', '3-deep-cuts.znk']);
  // The package that arrived plays: its songs were read again.
  await page.focus('#frame');
  await page.keyboard.press('PageDown');
  await waitFor(page, (title) => document.title === title, titles.sid);
  assert.deepEqual(await page.evaluate(() => ZunkPage.state.problems), []);
  await page.close();
});

test("an index's count and sizes are refused before any file is fetched", async () => {
  const cases = [
    { disk: 'many/', said: /many\/index\.json: 1002 files, more than the 1000 a disk may have; nothing was fetched/ },
    { disk: 'large/', said: /large\/index\.json: 30\d MB, more than the 256 MB a disk may have; nothing was fetched/ },
  ];
  for (const { disk, said } of cases) {
    const before = host.log.length;
    const page = await browser.page('?sound=nosound&disk=' + encodeURIComponent(host.url + disk));
    await waitFor(page, () => ZunkPage.state.error !== null);
    assert.match(await page.evaluate(() => ZunkPage.state.error), said);
    assert.deepEqual(host.log.slice(before), ['/' + disk + 'index.json'], 'only the index was fetched');
    await page.close();
  }
});

test('a file larger than its index says is refused, and one that never ends is cut off', async () => {
  const page = await browser.page('?sound=nosound&disk=small/');
  await waitFor(page, () => ZunkPage.state.error !== null);
  assert.match(await page.evaluate(() => ZunkPage.state.error), /small\/1-tracker-classics\.znk: .*more than the 1000 bytes index\.json says/);
  await page.close();

  const endless = await browser.page('?sound=nosound&disk=' + encodeURIComponent(host.url + 'endless/'));
  await waitFor(endless, () => ZunkPage.state.error !== null);
  assert.match(await endless.evaluate(() => ZunkPage.state.error), /endless\/x\.znk: more than the 1048576 bytes index\.json says/);
  // The page let go of the connection long before the host's 64 MB were sent.
  await new Promise((resolve) => { const wait = () => (host.endlessClosed ? resolve() : setTimeout(wait, 20)); wait(); });
  assert.ok(host.endlessSent < (32 << 20), `${host.endlessSent} bytes sent`);
  await endless.close();
});

test('serve.mjs sends the precompressed copy the request accepts, with Content-Encoding', async () => {
  const server = await serve(site, 0);
  const get = (file, accept) => new Promise((resolve, reject) => {
    httpRequest(server.url + file, { headers: accept ? { 'Accept-Encoding': accept } : {} }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ encoding: res.headers['content-encoding'], vary: res.headers.vary, body: Buffer.concat(parts) }));
    }).on('error', reject).end();
  });
  try {
    for (const file of ['zunk.wasm', 'disk/system.dat']) {
      const original = readFileSync(path.join(site, file));
      const cases = [
        { accept: '', encoding: undefined, decode: (b) => b },
        { accept: 'gzip', encoding: 'gzip', decode: gunzipSync },
        { accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync },
      ];
      for (const { accept, encoding, decode } of cases) {
        const got = await get(file, accept);
        assert.equal(got.encoding, encoding, `${file} with "${accept}"`);
        assert.equal(got.vary, 'Accept-Encoding');
        assert.ok(decode(got.body).equals(original), `${file} with "${accept}" is not the file`);
        if (encoding) assert.ok(got.body.length < original.length * 0.8, `${file}: the ${encoding} copy saves little`);
      }
    }
  } finally {
    server.close();
  }
});

test('serve.mjs passes by a precompressed copy older than its file', async () => {
  const folder = tempFolder();
  const file = path.join(folder.folder, 'page.js');
  writeFileSync(file + '.gz', gzipSync(Buffer.from('the last build\n')));
  writeFileSync(file, 'this build\n');
  const now = Date.now() / 1000;
  utimesSync(file + '.gz', now - 60, now - 60);  // an earlier build's copy
  const server = await serve(folder.folder, 0);
  try {
    const got = await new Promise((resolve, reject) => {
      httpRequest(server.url + 'page.js', { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => resolve({ encoding: res.headers['content-encoding'], body: Buffer.concat(parts).toString() }));
      }).on('error', reject).end();
    });
    assert.equal(got.encoding, undefined);
    assert.equal(got.body, 'this build\n');
  } finally {
    server.close();
    folder.remove();
  }
});
