// A browser that cannot start fails the tests at once with its own message, and node ends: nothing
// the harness opened (its server) is left to keep it running.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { eventTimeout, root, tempFolder } from './lib.mjs';

// Runs openBrowser in a node of its own, with CHROMIUM naming the given program; what it ends with.
function openWith(chromium) {
  const program = `import { openBrowser } from ${JSON.stringify(path.join(root, 'tests/web/lib.mjs'))};
    try { await openBrowser(); console.log('opened'); } catch (e) { console.error(e.message); process.exitCode = 3; }`;
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, ['--input-type=module', '-e', program],
                        { env: { ...process.env, CHROMIUM: chromium }, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '', stderr = '';
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`node did not end: ${stderr}`)); }, eventTimeout);
    child.on('exit', (code) => { clearTimeout(timer); resolve({ code, stdout, stderr }); });
  });
}

test('a Chromium that cannot start fails with its message, and node ends', async () => {
  const scratch = tempFolder();
  try {
    const broken = path.join(scratch.folder, 'chromium');
    writeFileSync(broken, '#!/bin/sh\necho "Missing X server or DISPLAY (from the broken browser)" >&2\nexit 1\n');
    chmodSync(broken, 0o755);
    const cases = [
      { chromium: broken, said: 'Missing X server or DISPLAY (from the broken browser)' },
      { chromium: path.join(scratch.folder, 'absent'), said: path.join(scratch.folder, 'absent') },
    ];
    for (const { chromium, said } of cases) {
      const ended = await openWith(chromium);
      assert.equal(ended.code, 3, ended.stdout + ended.stderr);
      assert.ok(ended.stderr.includes(said), ended.stderr);
    }
  } finally {
    scratch.remove();
  }
});
