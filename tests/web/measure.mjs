// Figures for docs/WEB.md: the time from navigation to the first frame (a fresh browser, then the
// page loaded again), and the CPU the browser uses while the page plays (all of chromium's processes,
// from /proc), with the sound on and with "No sound". Not a test: it asserts nothing.
//
//   node tests/web/measure.mjs [SECONDS]
import { readdirSync, readFileSync } from 'node:fs';

import { firstFrame, openBrowser, waitFor } from './lib.mjs';

const seconds = Number(process.argv[2] || 10);
const hz = 100;  // the kernel's clock ticks in /proc/PID/stat on Linux

function cpuTicks(root) {
  const children = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(pid, { parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone */ }
  }
  let total = 0;
  const walk = (pid) => {
    total += children.get(pid)?.ticks || 0;
    for (const [child, info] of children) if (info.parent === pid) walk(child);
  };
  walk(String(root));
  return total;
}

async function playing(query, click) {
  const b = await openBrowser();
  const page = await b.page(query);
  if (click) { await waitFor(page, () => !document.getElementById('setup').hidden); await page.click('#setup-output'); }
  await firstFrame(page);
  const cold = await page.evaluate(() => ZunkPage.state.firstFrameMs);
  await new Promise((r) => setTimeout(r, 2000));
  const before = cpuTicks(b.browser.process().pid);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const used = (cpuTicks(b.browser.process().pid) - before) / hz / seconds;
  const frames = await page.evaluate(() => ZunkPage.state.frames);
  await page.reload();
  if (click) { await waitFor(page, () => !document.getElementById('setup').hidden); await page.click('#setup-output'); }
  await firstFrame(page);
  const warm = await page.evaluate(() => ZunkPage.state.firstFrameMs);
  await b.close();
  return { cold, warm, used, frames };
}

const silent = await playing('?sound=nosound', false);
console.log(`first frame (?sound=nosound): ${silent.cold.toFixed(0)} ms in a fresh browser, ${silent.warm.toFixed(0)} ms loaded again`);
console.log(`CPU while a module plays, "No sound": ${(silent.used * 100).toFixed(0)}% of a core (all chromium processes)`);
const sounding = await playing('', true);
console.log(`CPU while a module plays through the audio output: ${(sounding.used * 100).toFixed(0)}% of a core`);
