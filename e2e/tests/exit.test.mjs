import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { appBinary, appEnvironment, eventually, makeHome, removeHome } from '../harness.mjs';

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
      removeHome(dirs);
    }
  });
}
