// The log holds up against what desktops do to it: a standard output that nobody reads, and standard streams
// closed by the launcher. (A redirect carrying control characters is tried in the sign-in test, which owns the
// listener's ports.)
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, constants, existsSync, openSync, readFileSync, writeSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { appBinary, appEnvironment, startApp } from '../harness/app.mjs';
import { makeHome, removeHome } from '../harness/homes.mjs';
import { invoke } from '../harness/page.mjs';
import { eventually } from '../harness/wait.mjs';

const dataDir = (dirs) => path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app');
const logFile = (dirs) => path.join(dataDir(dirs), 'logs', 'Quorvane.log');
const readLog = (dirs) => (existsSync(logFile(dirs)) ? readFileSync(logFile(dirs), 'utf8') : '');
const linesWith = (text, marker) => text.split('\n').filter((line) => line.includes(marker));

// What a line holds once the level's own colour codes are taken out: no other control character may remain.
const withoutLevelColours = (line) => line.replace(/^(\[[^\]]*\]\[[^\]]*\]\[)\x1b\[\d\dm([A-Z]+)\x1b\[0m\]/, '$1$2]');
const controls = /[\x00-\x08\x0a-\x1f\x7f-\x9f]/;

function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} took over ${ms} ms`)), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

test('with stdout a pipe nobody reads, 1 MB of page log lines leave calls answered, and SIGTERM ends the app normally', async (t) => {
  const app = await startApp({ recordExit: true, stalledStdout: true });
  try {
    const marker = `stalled-${Date.now()}`;
    // An app stuck in a write answers nothing, not even WebDriver's own time-out: the test bounds the wait.
    const outcome = await within(60_000, 'the page to log and call', app.driver.executeAsyncScript(`
      const [marker, done] = arguments;
      const bridge = window.__QUORVANE__;
      const text = 'x'.repeat(1000);
      const logged = [];
      for (let i = 0; i < 1000; i++) logged.push(bridge.invoke('plugin:log|log', { level: 3, message: marker + ' ' + i + ' ' + text }));
      Promise.all(logged).then(async () => {
        const times = [];
        let name;
        for (let i = 0; i < 5; i++) {
          const start = performance.now();
          name = await bridge.invoke('plugin:app|name');
          times.push(performance.now() - start);
        }
        done({ name, times });
      }).catch((error) => done({ error: String(error) }));`, marker));
    assert.equal(outcome.name, 'Quorvane', JSON.stringify(outcome));
    // The middle of five calls, so that one slow moment of a busy machine does not decide.
    const ms = [...outcome.times].sort((a, b) => a - b)[2];
    assert.ok(ms < 100, `calls were answered in ${outcome.times.join(', ')} ms`);
    // Every line reached the log file: the last one is there (earlier ones went with the file's rotations).
    assert.equal(linesWith(readLog(app.dirs), `${marker} 999 `).length, 1);

    process.kill(app.pid(), 'SIGTERM');
    await eventually(() => app.exitStatus() !== null, 10_000, 'the app to exit');
    assert.equal(app.exitStatus(), 0);
    assert.equal(readFileSync(path.join(dataDir(app.dirs), '.data.dat'), 'utf8'), '{}');
    assert.deepEqual(JSON.parse(readFileSync(path.join(dataDir(app.dirs), '.settings.dat'), 'utf8')),
      { haptic_feedback: true });
    // Standard error says how many lines standard output lost.
    const dropped = app.output().match(/Dropped (\d+) log lines that standard output did not take in time/);
    assert.ok(dropped && Number(dropped[1]) > 0, app.output().slice(-2000));
    t.diagnostic(`calls answered in ${outcome.times.map(Math.round).join(', ')} ms; ${dropped[1]} stdout lines dropped`);
  } finally {
    await app.stop();
  }
});

// The end of the session, an interrupt or a closed terminal, while standard output takes nothing at all.
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  test(`with stdout a full pipe nobody reads, ${signal} ends the app normally and saves its stores`, async () => {
    const dirs = makeHome();
    const fifo = path.join(dirs.HOME, 'stdout.fifo');
    execFileSync('mkfifo', [fifo]);
    // Two descriptions of the pipe, both able to read, neither reading: a blocking one for the app, and a
    // non-blocking one that fills the pipe first.
    const stdout = openSync(fifo, constants.O_RDWR);
    const filler = openSync(fifo, constants.O_RDWR | constants.O_NONBLOCK);
    try {
      for (;;) writeSync(filler, Buffer.alloc(4096, 'f'));
    } catch (error) {
      if (error.code !== 'EAGAIN') throw error;
    }
    const app = spawn(appBinary, [], { env: await appEnvironment(dirs), stdio: ['ignore', stdout, 'pipe'] });
    let stderr = '';
    app.stderr.on('data', (d) => { stderr += d; });
    const exit = () => (app.exitCode === null && app.signalCode === null ? null
      : { code: app.exitCode, sig: app.signalCode });
    try {
      await eventually(() => existsSync(path.join(dataDir(dirs), '.settings.dat')), 20_000, 'the setup hook to run');
      app.kill(signal);
      assert.deepEqual(await eventually(exit, 10_000, 'the app to exit'), { code: 0, sig: null });
      assert.equal(readFileSync(path.join(dataDir(dirs), '.data.dat'), 'utf8'), '{}');
      assert.match(readLog(dirs), /Set up data store\./);
      await eventually(() => stderr.includes('log lines that standard output did not take in time'), 5_000,
        'the count of dropped lines on stderr');
    } finally {
      if (!exit()) app.kill('SIGKILL');
      closeSync(stdout);
      closeSync(filler);
      await removeHome(dirs);
    }
  });
}

// The launcher closed standard output (and error): the log file must not take their place.
for (const { streams, closing } of [
  { streams: 'fd 1', closing: '>&-' },
  { streams: 'fds 1 and 2', closing: '>&- 2>&-' },
]) {
  test(`started with ${streams} closed, the log file holds each record once`, async () => {
    const dirs = makeHome();
    const app = spawn('/bin/sh', ['-c', `exec "$0" ${closing}`, appBinary],
      { env: await appEnvironment(dirs), stdio: 'ignore' });
    const exit = () => (app.exitCode === null && app.signalCode === null ? null
      : { code: app.exitCode, sig: app.signalCode });
    try {
      await eventually(() => readLog(dirs).includes('Set up data store.')
        && existsSync(path.join(dataDir(dirs), '.settings.dat')), 20_000, 'the setup hook to run');
      app.kill('SIGTERM');
      assert.deepEqual(await eventually(exit, 10_000, 'the app to exit'), { code: 0, sig: null });
      const lines = readLog(dirs).split('\n').filter(Boolean);
      for (const message of ['App local data dir: ', 'Set up default haptic feedback.', 'Set up data store.'])
        assert.equal(lines.filter((line) => line.includes(message)).length, 1, `"${message}" once in ${lines.join('\n')}`);
    } finally {
      if (app.exitCode === null && app.signalCode === null) app.kill('SIGKILL');
      await removeHome(dirs);
    }
  });
}
