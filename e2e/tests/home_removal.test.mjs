import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { test } from 'node:test';
import { makeHome, removeHome } from '../harness/homes.mjs';

// What WebKit's web and network processes do once the app has gone: for a few seconds more they write their
// caches into the home (.cache/mesa_shader_cache), making the folder again when it is missing. Started with the
// home's variables, as the app's children inherit them; says "writing" once its first file is there.
const lingeringWriter = `
const fs = require('node:fs');
const path = require('node:path');
const folder = path.join(process.env.XDG_CACHE_HOME, 'mesa_shader_cache');
const end = Date.now() + Number(process.argv[1]);
const pause = new Int32Array(new SharedArrayBuffer(4));
for (let n = 0; Date.now() < end; n += 1) {
  try {
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, String(n)), 'shader');
  } catch {}
  if (n === 0) process.stdout.write('writing\\n');
  Atomics.wait(pause, 0, 0, 2);
}
`;

test('a home is removed whole while a process the app left behind still writes into it', async () => {
  const dirs = makeHome();
  const writer = spawn(process.execPath, ['-e', lingeringWriter, '3000'],
    { env: { ...process.env, ...dirs }, stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => writer.once('exit', resolve));
  try {
    await new Promise((resolve, reject) => {
      writer.stdout.once('data', resolve);
      writer.once('exit', () => reject(new Error('the writer ended before it wrote')));
    });
    await removeHome(dirs);
    await exited;
    assert.equal(existsSync(dirs.HOME), false, 'the home is gone once its last writer has ended');
  } finally {
    if (writer.exitCode === null && writer.signalCode === null) writer.kill('SIGKILL');
  }
});
