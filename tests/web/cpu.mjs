// Figures for docs/WEB.md: the CPU the browser uses while the player's page plays (a module, with
// "No sound" and through the audio output) and while the reference page (tests/web/reference/, a
// 400 x 300 image put on a canvas each animation frame at the same scale) runs, in the same browser,
// one page at a time; all of the browser's processes from /proc, and how they split by process type.
// Not a test: it asserts nothing.
//
//   node tests/web/cpu.mjs [SECONDS] [ROUNDS] [chromium|firefox] [--together]
//
// --together runs the reference page and the player's page (audio output) at once in two browsers
// and measures both over the same SECONDS, ROUNDS times: the machine's other work then weighs on
// both alike.
//
// Firefox plays into the private PulseAudio server lib.mjs starts for it, whose CPU is not counted
// (chromium, without a sound server, plays into none).
//
// The machine's other work moves the figures: the three pages take turns, ROUNDS times (3), and the
// medians are compared.
import { copyFileSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { openBrowser, root, siteCopy, waitFor } from './lib.mjs';

const together = process.argv.includes('--together');
const [secondsArg, roundsArg, whichArg] = process.argv.slice(2).filter((a) => a !== '--together');
const seconds = Number(secondsArg || 10);
const rounds = Number(roundsArg || 3);
const which = whichArg || 'chromium';
const hz = 100;  // the kernel's clock ticks in /proc/PID/stat on Linux

// CPU ticks of the process tree under root, by the browser's process type.
function ticksByType(rootPid) {
  const all = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      // Chromium names a child's kind in --type=; Firefox's children (forked by its fork server, with
      // its command line) only in their process names ("Isolated Web Co", "RDD Process", ...).
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const type = (/--type=([\w-]+)/.exec(cmdline) || [null, pid === String(rootPid) ? 'browser' : comm])[1];
      const sub = (/--utility-sub-type=([\w.]+)/.exec(cmdline) || [null, ''])[1];
      all.set(pid, { parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]), type: sub ? `${type} (${sub})` : type });
    } catch { /* gone */ }
  }
  const by = {};
  const walk = (pid) => {
    const info = all.get(pid);
    if (info) by[info.type] = (by[info.type] || 0) + info.ticks;
    for (const [child, c] of all) if (c.parent === pid) walk(child);
  };
  walk(String(rootPid));
  return by;
}

const copy = siteCopy();
mkdirSync(path.join(copy.folder, 'reference'));
copyFileSync(path.join(root, 'tests/web/reference/index.html'), path.join(copy.folder, 'reference/index.html'));
const b = await openBrowser(copy.folder, [], undefined, which);
const pid = b.browser.process().pid;

async function measure(name, open) {
  const page = await b.page();
  await open(page);
  await new Promise((r) => setTimeout(r, 2000));
  const before = ticksByType(pid);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = ticksByType(pid);
  await page.close();
  const split = Object.keys(after).map((type) => [type, ((after[type] - (before[type] || 0)) / hz / seconds) * 100])
    .filter(([, p]) => p > 0.05).sort((x, y) => y[1] - x[1]);
  const total = split.reduce((sum, [, p]) => sum + p, 0);
  console.log(`  ${name}: ${total.toFixed(1)}% of a core (${split.map(([t, p]) => `${t} ${p.toFixed(1)}`).join(', ')})`);
  return total;
}

const pages = {
  reference: async (page) => {
    await page.goto(b.url + 'reference/');
    await waitFor(page, () => self.reference.frames() > 10);
  },
  'No sound': async (page) => {
    await page.goto(b.url + '?sound=nosound');
    await waitFor(page, () => ZunkPage.state.frames > 10);
  },
  'the audio output': async (page) => {
    await page.goto(b.url);
    await waitFor(page, () => !document.getElementById('setup').hidden);
    await page.click('#setup-output');
    await waitFor(page, () => ZunkPage.state.frames > 10 && ZunkPage.state.firstSoundMs > 0);
  },
};
const median = (list) => [...list].sort((x, y) => x - y)[Math.floor(list.length / 2)];
const treeTotal = (rootPid) => Object.values(ticksByType(rootPid)).reduce((sum, t) => sum + t, 0);

if (together) {
  const other = await openBrowser(copy.folder, [], undefined, which);
  const referencePage = await b.page();
  await pages.reference(referencePage);
  const playerPage = await other.page();
  await pages['the audio output'](playerPage);
  await new Promise((r) => setTimeout(r, 2000));
  const ratios = [];
  for (let round = 0; round < rounds; ++round) {
    const r0 = treeTotal(pid), p0 = treeTotal(other.browser.process().pid);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const reference = (treeTotal(pid) - r0) / hz / seconds * 100;
    const player = (treeTotal(other.browser.process().pid) - p0) / hz / seconds * 100;
    ratios.push(player / reference);
    console.log(`  reference page ${reference.toFixed(1)}%, ZUNK! page, the audio output ${player.toFixed(1)}% (${(player / reference).toFixed(2)} x)`);
  }
  console.log(`median ratio, side by side: ${median(ratios).toFixed(2)} x`);
  await other.close();
} else {
  const figures = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  for (let round = 0; round < rounds; ++round) {
    for (const [name, open] of Object.entries(pages)) figures[name].push(await measure(name === 'reference' ? 'reference page' : `ZUNK! page, ${name}`, open));
  }
  const reference = median(figures.reference);
  console.log(`medians: reference page ${reference.toFixed(1)}%, ` +
              Object.keys(pages).slice(1).map((name) => `${name} ${median(figures[name]).toFixed(1)}% (${(median(figures[name]) / reference).toFixed(2)} x)`).join(', '));
  // A round's pages ran one after the other, so their ratio moves less with the machine's other work.
  console.log('median of the rounds\' ratios: ' +
              Object.keys(pages).slice(1).map((name) => `${name} ${median(figures[name].map((f, i) => f / figures.reference[i])).toFixed(2)} x`).join(', '));
}
await b.close();
copy.remove();
