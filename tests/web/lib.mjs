// What the browser tests share: the built site served with the isolation headers, Debian's chromium
// through puppeteer-core, the desktop build's znk for the expected frames and sounds, and readers of
// the PNG and WAV files znk writes.
//
// ZUNK_WEB_SITE (default build-web/site), ZUNK_ZNK (default build/tools/znk/znk), CHROMIUM
// (default /usr/bin/chromium) and FIREFOX (default /usr/bin/firefox-esr) name what is tested.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.ZUNK_WEB_SITE || path.join(root, 'build-web/site');
export const znk = process.env.ZUNK_ZNK || path.join(root, 'build/tools/znk/znk');
export const demoDisk = path.join(site, 'disk');
export const frameWidth = 400, frameHeight = 300;
// Generous: a busy two-core machine compiles the page's wasm slowly at its first load.
export const eventTimeout = 90000;

// A copy of the site in a temporary folder, so a test may add disks beside the demo disk.
export function siteCopy() {
  const folder = mkdtempSync(path.join(tmpdir(), 'zunk-web-'));
  cpSync(site, folder, { recursive: true });
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

export const firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';

// A PulseAudio server of the test's own with a null sink, which takes the sound at the real pace:
// headless Firefox keeps an AudioContext suspended when it finds no sound server.
async function privateSoundServer() {
  const folder = mkdtempSync(path.join(tmpdir(), 'zunk-pulse-'));
  const socket = path.join(folder, 'pulse.sock');
  const daemon = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
    '--disable-shm=yes', '--load=module-null-sink sink_name=zunk',
    `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
  { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder }, stdio: 'ignore' });
  const ended = new Promise((resolve) => daemon.on('exit', resolve));
  for (const start = Date.now(); !existsSync(socket); await new Promise((r) => setTimeout(r, 20))) {
    if (daemon.exitCode !== null || Date.now() - start > eventTimeout) throw new Error('pulseaudio did not start');
  }
  return { address: 'unix:' + socket, async close() { daemon.kill(); await ended; rmSync(folder, { recursive: true, force: true }); } };
}

// Debian's Firefox ESR through WebDriver BiDi, its sound to a private null sink; sound may start from
// the test's click as from a visitor's.
async function launchFirefox(extraArgs) {
  const sound = await privateSoundServer();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: firefox, headless: true, args: extraArgs,
      env: { ...process.env, PULSE_SERVER: sound.address },
      extraPrefsFirefox: { 'media.autoplay.default': 0 },
    });
  } catch (e) {
    await sound.close();  // its daemon would keep node running
    throw e;
  }
  browser.on('disconnected', () => sound.close());
  return browser;
}

// The site served and a browser open on it; close() ends both. Chromium's sandbox cannot run as root.
// A browser that cannot start closes the server again and fails with the browser's own words: an open
// server would keep node running for ever. serveOptions go to serve() (web/serve.mjs): { isolation:
// false } is a plain static host. `which` is 'chromium' or 'firefox'.
export async function openBrowser(folder = site, extraArgs = [], serveOptions = undefined, which = 'chromium') {
  const server = await serve(folder, 0, serveOptions);
  const closeServer = () => { server.closeAllConnections(); server.close(); };
  const args = ['--no-first-run', '--no-default-browser-check', '--mute-audio', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = which === 'firefox' ? firefox : process.env.CHROMIUM || '/usr/bin/chromium';
  let browser;
  try {
    browser = which === 'firefox' ? await launchFirefox(extraArgs)
      : await puppeteer.launch({ executablePath, headless: true, args });
  } catch (e) {
    closeServer();
    throw new Error(`${executablePath} did not start: ${e.message}`);
  }
  return {
    server, browser, url: server.url,
    async page(query = '', viewport = { width: 1000, height: 800 }) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      page.errors = [];
      page.on('pageerror', (e) => page.errors.push(e.message));
      await page.goto(server.url + query);
      return page;
    },
    async close() { try { await browser.close(); } finally { closeServer(); } },
  };
}

export function waitFor(page, fn, arg) { return page.waitForFunction(fn, { timeout: eventTimeout, polling: 50 }, arg); }

// The page's first presented frame, as RGBA bytes.
export async function firstFrame(page) {
  await waitFor(page, () => ZunkPage.state.firstFrame !== null);
  const base64 = await page.evaluate(() => {
    const bytes = ZunkPage.state.firstFrame;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// What the canvas shows now, as RGBA bytes, from a frame presented after this call: a key's effect
// is drawn by the pass that took the key, so a frame after its title is one that shows it.
export async function currentFrame(page) {
  const from = await page.evaluate(() => ZunkPage.state.frames);
  await waitFor(page, (n) => ZunkPage.state.frames > n + 1, from);
  const base64 = await page.evaluate(() => {
    const bytes = document.getElementById('frame').getContext('2d').getImageData(0, 0, 400, 300).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// What the page's audio output captured (16-bit stereo), once a capture is full.
export async function captured(page) {
  await waitFor(page, () => ZunkPage.state.captured !== null);
  const base64 = await page.evaluate(() => {
    const bytes = new Uint8Array(ZunkPage.state.captured.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const bytes = Buffer.from(base64, 'base64');
  return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
}

// The output plays silence until the song starts; from there on every sample is znk's. Both render
// the module 1024 frames at a time (libopenmpt's samples depend on how its reads are split). Says
// how they differ, or '' when they do not.
export function soundDifference(samples, expected) {
  const start = firstSound(samples), expectedStart = firstSound(expected.samples);
  const heard = samples.subarray(start);
  if (heard.length <= 3 * expected.rate * 2) return `only ${heard.length / 2} frames of sound in 4 seconds`;
  const want = expected.samples.subarray(expectedStart, expectedStart + heard.length);
  let off = 0, first = -1;
  heard.forEach((s, i) => { if (s !== want[i]) { ++off; if (first < 0) first = i; } });
  return off ? `${off} of ${heard.length} samples differ from znk wav, the first at ${first}` : '';
}

// Moves the real pointer over frame pixel (x, y) of the canvas, wherever the page placed and scaled it.
export async function framePoint(page, x, y) {
  const box = await (await page.$('#frame')).boundingBox();
  return { x: box.x + (x + 0.5) * box.width / frameWidth, y: box.y + (y + 0.5) * box.height / frameHeight };
}

export function runZnk(...args) { return execFileSync(znk, args, { encoding: 'utf8' }); }

// An 8-bit RGB or RGBA PNG (what znk preview writes) as RGBA bytes.
export function readPng(file) {
  const data = readFileSync(file);
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error(file + ': not 8-bit RGB(A)');
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgba = new Uint8Array(width * height * 4);
  const previous = new Uint8Array(stride), row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (line[i] + predictor) & 0xFF;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) rgba[(y * width + x) * 4 + k] = row[x * channels + k];
      rgba[(y * width + x) * 4 + 3] = 255;
    }
    previous.set(row);
  }
  return { width, height, rgba };
}

// The samples of a 16-bit PCM WAV file with its 44-byte header (what znk wav writes).
export function readWav(file) {
  const data = readFileSync(file);
  if (data.toString('latin1', 0, 4) !== 'RIFF' || data.toString('latin1', 36, 40) !== 'data') throw new Error(file + ': not a canonical WAV');
  const copy = new Uint8Array(data.subarray(44));
  return { rate: data.readUInt32LE(24), samples: new Int16Array(copy.buffer, 0, copy.length >> 1) };
}

export function firstSound(samples) {
  const at = samples.findIndex((s) => s !== 0);
  return at < 0 ? samples.length : at & ~1;  // a whole stereo frame
}

export function tempFolder() {
  const folder = mkdtempSync(path.join(tmpdir(), 'zunk-web-'));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}
