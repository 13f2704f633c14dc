import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { appBinary, appEnvironment } from '../harness/app.mjs';
import { makeHome, removeHome } from '../harness/homes.mjs';
import { eventually } from '../harness/wait.mjs';

// The end of the desktop session ends the app like a closed window: exit status 0, every store saved.
for (const signal of ['SIGTERM', 'SIGINT']) {
  test(`${signal} ends the app normally and saves its stores`, async () => {
    const dirs = makeHome();
    const data = path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app');
    const app = spawn(appBinary, [], { env: await appEnvironment(dirs), stdio: 'ignore' });
    const exited = new Promise((resolve) => app.once('exit', (code, sig) => resolve({ code, sig })));
    try {
      // The settings store is saved shortly after the setup hook has run.
      await eventually(() => existsSync(path.join(data, '.settings.dat')), 20_000, 'the setup hook to run');
      assert.equal(existsSync(path.join(data, '.data.dat')), false);
      app.kill(signal);
      assert.deepEqual(await exited, { code: 0, sig: null });
      assert.equal(readFileSync(path.join(data, '.data.dat'), 'utf8'), '{}');
    } finally {
      if (app.exitCode === null && app.signalCode === null) app.kill('SIGKILL');
      await removeHome(dirs);
    }
  });
}

// Whether process `pid` has a handler of its own for SIGTERM now (the signal's bit in SigCgt).
function catchesSigterm(pid) {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('SigCgt:'));
  return line !== undefined && (BigInt(`0x${line.slice(7).trim()}`) & (1n << 14n)) !== 0n;
}

// A termination signal that comes while the app is still setting up (before its event loop runs) is kept and
// acted on once set-up is done: the same normal exit, with the stores saved. Sent once as early as the app
// catches it, before even its log file exists (a fixed early moment may still find the program being loaded on a
// busy machine), and once a second after the start, in the middle of set-up.
for (const when of ['as soon as it is caught', '1000 ms after the start']) {
  test(`SIGTERM ${when} ends the app normally once it is set up`, async () => {
    const dirs = makeHome();
    const data = path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app');
    const app = spawn(appBinary, [], { env: await appEnvironment(dirs), stdio: 'ignore' });
    const exited = new Promise((resolve) => app.once('exit', (code, sig) => resolve({ code, sig })));
    try {
      if (when === '1000 ms after the start') {
        await new Promise((r) => setTimeout(r, 1000));
      } else {
        const deadline = Date.now() + 20_000;
        while (app.exitCode === null && !catchesSigterm(app.pid) && Date.now() < deadline) {
          await new Promise((r) => setTimeout(r, 2));
        }
        assert.equal(existsSync(path.join(data, 'logs', 'Quorvane.log')), false,
          'the app caught SIGTERM only once it was set up');
      }
      app.kill('SIGTERM');
      // The bound only keeps an app that ignores the signal from holding the test up.
      const ending = await Promise.race([exited, new Promise((r) => setTimeout(() => r('still running'), 30_000))]);
      assert.deepEqual(ending, { code: 0, sig: null });
      assert.equal(JSON.parse(readFileSync(path.join(data, '.settings.dat'), 'utf8')).haptic_feedback, true);
      assert.equal(readFileSync(path.join(data, '.data.dat'), 'utf8'), '{}');
    } finally {
      if (app.exitCode === null && app.signalCode === null) app.kill('SIGKILL');
      await removeHome(dirs);
    }
  });
}
