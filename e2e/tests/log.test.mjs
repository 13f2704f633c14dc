import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { appBinary, appEnvironment, startApp } from '../harness/app.mjs';
import { makeHome, removeHome } from '../harness/homes.mjs';
import { invoke } from '../harness/page.mjs';
import { eventually } from '../harness/wait.mjs';

let app;
before(async () => { app = await startApp(); });
const logFile = () => path.join(app.dirs.XDG_DATA_HOME, 'com.quorvane.app', 'logs', 'Quorvane.log');
after(async () => { await app?.stop(); });

test('each log line reaches stdout twice and the log file once', async () => {
  const marker = `e2e-log-${Date.now()}`;
  const sent = await invoke(app.driver, 'plugin:log|log', { level: 3, message: marker, location: 'e2e@test:1:1' });
  assert.equal(sent.ok, true);
  const line = (text) => text.split('\n').filter((l) => l.includes(marker));
  await eventually(() => line(app.output()).length >= 2, 5_000, 'two lines on stdout');
  const lines = line(app.output());
  assert.equal(lines.length, 2);
  assert.match(lines[0], /^\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[\x1b\[36mINFO\x1b\[0m\]\[webview:e2e@test:1:1\] /);
  const file = path.join(app.dirs.XDG_DATA_HOME, 'com.quorvane.app', 'logs', 'Quorvane.log');
  assert.deepEqual(line(readFileSync(file, 'utf8')), [lines[0]]);
});

test('a page message with line breaks, escape sequences and a forged prefix stays one line, its controls visible', async () => {
  const marker = `e2e-forge-${Date.now()}`;
  const message = `${marker}\n[2026-01-18][09:15:02][\x1b[31mERROR\x1b[0m][brenlo_lib::setup] forged\r\x1b]0;title\x07`
    + '\x1b[2J\x9b31m\x7f\ttab';
  const sent = await invoke(app.driver, 'plugin:log|log', { level: 2, message, location: 'e2e@test:\x1b[1m2:1' });
  assert.equal(sent.ok, true);
  const visible = `[webview:e2e@test:\\u{1b}[1m2:1] ${marker}\\n[2026-01-18][09:15:02][\\u{1b}[31mERROR\\u{1b}[0m]`
    + '[brenlo_lib::setup] forged\\r\\u{1b}]0;title\\u{7}\\u{1b}[2J\\u{9b}31m\\u{7f}\ttab';
  await eventually(() => app.output().split('\n').filter((l) => l.includes(marker)).length >= 2, 5_000,
    'two lines on stdout');
  const onStdout = app.output().split('\n').filter((l) => l.includes(marker));
  const inFile = readFileSync(logFile(), 'utf8').split('\n').filter((l) => l.includes(marker));
  const expected = /^\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[\x1b\[32mDEBUG\x1b\[0m\](.*)$/;
  assert.equal(onStdout.length, 2, onStdout.join('\n'));
  assert.equal(inFile.length, 1, inFile.join('\n'));
  for (const line of [...onStdout, ...inFile]) assert.equal(line.match(expected)?.[1], visible, JSON.stringify(line));
});

test('a fresh home gets a data folder and logs/ only the user can enter, and a log file only the user can read', () => {
  const modeOf = (file) => statSync(file).mode & 0o777;
  const data = path.join(app.dirs.XDG_DATA_HOME, 'com.quorvane.app');
  assert.equal(modeOf(data).toString(8), '700');
  assert.equal(modeOf(path.join(data, 'logs')).toString(8), '700');
  assert.equal(modeOf(logFile()).toString(8), '600');
});

// Opening a FIFO for writing waits for a reader: the app must refuse it at once rather than hang before its window.
test('a FIFO in place of the log file ends the start with status 101 and says why', async () => {
  const dirs = makeHome();
  const logs = path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app', 'logs');
  mkdirSync(logs, { recursive: true, mode: 0o700 });
  const fifo = path.join(logs, 'Quorvane.log');
  execFileSync('mkfifo', ['-m', '600', fifo]);
  const started = spawn(appBinary, [], { env: await appEnvironment(dirs), stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  started.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => started.once('exit', (code, signal) => resolve({ code, signal })));
  try {
    // The bound only keeps a hanging app from holding the test up; a sound start ends well within it.
    const ending = await Promise.race([exited, new Promise((r) => setTimeout(() => r('still running'), 15_000))]);
    assert.deepEqual(ending, { code: 101, signal: null }, stderr);
    assert.ok(stderr.includes(`error while running the application: "plug-in log failed to start: could not open the `
      + `log file ${fifo}: it is a FIFO, not a regular file"\n`), stderr);
  } finally {
    if (started.exitCode === null && started.signalCode === null) started.kill('SIGKILL');
    await removeHome(dirs);
  }
});
