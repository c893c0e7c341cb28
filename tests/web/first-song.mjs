// Figures for docs/WEB.md: the time from navigation to the first sound the audio output plays (the
// demo disk's first song, ?sound=default) and to the first frame (which waits for the icons of the
// strip, so for all four packages of the demo disk), with the bytes that crossed the
// network, in a fresh browser with its cache off, on an unthrottled localhost and on a link throttled
// by chromium's network emulation. Not a test: it asserts nothing.
//
//   node tests/web/first-song.mjs [RUNS] [--plain]   (--plain: served with no headers at all)
//
// With --plain the page loads twice (its service worker's reload): the first sound is then timed
// from the first navigation by the clock of this script, and the frame's time is from the second.
// Chromium's emulation throttles the page's own requests, not those of the service worker, so the
// throttled figures with --plain are not the link's.
import { openBrowser, site, waitFor } from './lib.mjs';

const runs = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 3);
const plain = process.argv.includes('--plain');
const links = [
  { name: 'localhost', conditions: null },
  { name: '1.6 Mbit/s, 150 ms', conditions: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 } },
];

async function once(conditions) {
  const b = await openBrowser(site, [], plain ? { isolation: false } : undefined);
  try {
    const page = await b.browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
    let wire = 0;
    cdp.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
    const started = Date.now();
    await page.goto(b.url + '?sound=default', { waitUntil: 'domcontentloaded', timeout: 120000 });
    await waitFor(page, () => ZunkPage.state.firstSoundMs > 0);
    // From the first navigation, the service worker's reload included (to 50 ms).
    const wall = Date.now() - started;
    // The frame waits for the packages the strip shows.
    await waitFor(page, () => ZunkPage.state.firstFrameMs > 0);
    const [sound, frame] = await page.evaluate(() => [ZunkPage.state.firstSoundMs, ZunkPage.state.firstFrameMs]);
    // Whatever the page fetches after the first song, to its end.
    await new Promise((r) => setTimeout(r, conditions ? 20000 : 2000));
    return { sound: plain ? wall : sound, frame, wire };
  } finally {
    await b.close();
  }
}

for (const { name, conditions } of links) {
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await once(conditions));
  const median = (key) => results.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(results.length / 2)];
  console.log(`${name}${plain ? ' (no headers)' : ''}: first sound ${median('sound').toFixed(0)} ms, first frame ` +
              `${median('frame').toFixed(0)} ms, ${(median('wire') / 1e6).toFixed(2)} MB over the wire ` +
              `(median of ${runs}: ${results.map((r) => r.sound.toFixed(0)).join(', ')} ms)`);
}
