import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';
import { startApp } from '../harness/app.mjs';
import { makeHome, removeHome } from '../harness/homes.mjs';
import { invoke } from '../harness/page.mjs';
import { eventually } from '../harness/wait.mjs';

// How long a step may take on a busy machine before the test gives up: a guard against hangs, not a timing check.
const patience = 15_000;

// One home for the whole file: the second start finds what the first one left.
let home;
after(async () => { if (home) await removeHome(home); });

const dataDir = (dirs) => path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app');
const storeFile = (dirs, name) => path.join(dataDir(dirs), name);
// The directory as the setup hook logs it: in double quotes, backslashes doubled.
const quoted = (dir) => `"${dir.replaceAll('\\', '\\\\')}"`;
const logFile = (dirs) => path.join(dataDir(dirs), 'logs', 'Quorvane.log');
const readLog = (dirs) => (existsSync(logFile(dirs)) ? readFileSync(logFile(dirs), 'utf8') : '');

// The messages of the setup hook's lines in a piece of log text, in order.
function setupMessages(text) {
  return text.split('\n')
    .map((line) => /\]\[brenlo_lib::setup(?:::store)?\] (.*)$/.exec(line)?.[1])
    .filter((message) => message !== undefined);
}

// Runs the app once in `dirs`: `whileOpen(app)` looks at it while the window is up, then the window is closed
// (through WebDriver, or by the page itself with `byPage`). Answers the exit status, the lines this run added
// to the log file, and its standard output.
async function runOnce(dirs, { whileOpen = async () => {}, byPage = false } = {}) {
  const logBefore = readLog(dirs).length;
  const app = await startApp({ home: dirs, keepHome: true, recordExit: true });
  try {
    await whileOpen(app);
    const status = await app.closeWindow({ byPage });
    return { status, log: readLog(dirs).slice(logBefore), output: app.output() };
  } finally {
    await app.stop();
  }
}

function assertUserOnly(file) {
  assert.equal(statSync(file).mode & 0o777, 0o600, `${path.basename(file)} is readable by the user only`);
}

test('a first start prepares both stores, and closing the window saves them and ends the app normally', async () => {
  home = makeHome();
  const run = await runOnce(home, { whileOpen: async (app) => {
    // The settings store is saved shortly after its default is set; the data store, never changed, not yet.
    await eventually(() => existsSync(storeFile(app.dirs, '.settings.dat')), patience, '.settings.dat to be saved');
    assert.equal(readFileSync(storeFile(app.dirs, '.settings.dat'), 'utf8'), '{\n  "haptic_feedback": true\n}');
    assert.equal(existsSync(storeFile(app.dirs, '.data.dat')), false, '.data.dat is written only at exit');
  } });

  assert.equal(run.status, 0);
  assert.equal(readFileSync(storeFile(home, '.settings.dat'), 'utf8'), '{\n  "haptic_feedback": true\n}');
  assert.equal(readFileSync(storeFile(home, '.data.dat'), 'utf8'), '{}');
  assertUserOnly(storeFile(home, '.settings.dat'));
  assertUserOnly(storeFile(home, '.data.dat'));

  const expected = [
    `App local data dir: ${quoted(dataDir(home))}`,
    'Set up default haptic feedback.',
    'Set up data store.',
  ];
  assert.deepEqual(setupMessages(run.log), expected);
  // Standard output carries every line twice.
  assert.deepEqual(setupMessages(run.output), expected.flatMap((message) => [message, message]));
});

test('a later start keeps a stored false and its file untouched, logs two lines, and the page closing its window '
  + 'saves the missing data store at exit', async (t) => {
  if (!home) return t.skip('needs the home of the first start');
  // Written compactly, as any JSON layout is read back; nothing changes it, so the app never rewrites it.
  writeFileSync(storeFile(home, '.settings.dat'), '{"haptic_feedback":false}', { mode: 0o600 });
  // Gone before the start, so that only the save at exit can bring it back.
  rmSync(storeFile(home, '.data.dat'));

  const run = await runOnce(home, { byPage: true });

  assert.equal(run.status, 0);
  assert.equal(readFileSync(storeFile(home, '.settings.dat'), 'utf8'), '{"haptic_feedback":false}');
  assert.equal(readFileSync(storeFile(home, '.data.dat'), 'utf8'), '{}');
  assertUserOnly(storeFile(home, '.settings.dat'));
  assertUserOnly(storeFile(home, '.data.dat'));
  assert.deepEqual(setupMessages(run.log), [
    `App local data dir: ${quoted(dataDir(home))}`,
    'Set up data store.',
  ]);
});

test('of two instances on one home, the one that changed nothing leaves the other one\'s saved change', async () => {
  const dirs = makeHome();
  const settings = storeFile(dirs, '.settings.dat');
  mkdirSync(dataDir(dirs), { recursive: true, mode: 0o700 });
  writeFileSync(settings, '{\n  "haptic_feedback": true\n}', { mode: 0o600 });
  const first = await startApp({ home: dirs, keepHome: true, recordExit: true });
  let second;
  try {
    second = await startApp({ home: dirs, keepHome: true, recordExit: true });
    const rid = await invoke(first.driver, 'plugin:store|load', { path: '.settings.dat' });
    assert.equal(rid.ok, true);
    assert.deepEqual(await invoke(first.driver, 'plugin:store|set', { rid: rid.value, key: 'theme', value: 'dark' }),
      { ok: true, value: null });
    assert.deepEqual(await invoke(first.driver, 'plugin:store|save', { rid: rid.value }), { ok: true, value: null });
    const saved = '{\n  "haptic_feedback": true,\n  "theme": "dark"\n}';
    assert.equal(readFileSync(settings, 'utf8'), saved);

    assert.equal(await first.closeWindow(), 0);
    assert.equal(await second.closeWindow(), 0);
    assert.equal(readFileSync(settings, 'utf8'), saved);
  } finally {
    await second?.stop();
    await first.stop();
    await removeHome(dirs);
  }
});

test('temporary files that killed saves left are removed at start, and a store name too long for its temporary '
  + 'file is refused', async () => {
  // A process id no running process has: a child's that has ended.
  const ended = await new Promise((resolve) => {
    const child = spawn('true');
    child.once('exit', () => resolve(child.pid));
  });
  // The temporary file of ".settings.dat" is "." + that name + "." + the writer's process id + "." + 6 letters.
  const left = `..settings.dat.${ended}.a1B2c3`;
  const stillWritten = `..settings.dat.${process.pid}.a1B2c3`;  // a running process may still write it
  const app = await startApp({ recordExit: true, prepareHome: (dirs) => {
    mkdirSync(dataDir(dirs), { recursive: true, mode: 0o700 });
    for (const name of [left, stillWritten]) writeFileSync(storeFile(dirs, name), '{"partial', { mode: 0o600 });
  } });
  try {
    assert.equal(existsSync(storeFile(app.dirs, left)), false, 'the file of the ended process is removed');
    assert.equal(existsSync(storeFile(app.dirs, stillWritten)), true, 'the file of the running process is kept');

    const longest = 255 - 16;
    const accepted = await invoke(app.driver, 'plugin:store|load', { path: 'n'.repeat(longest) });
    assert.equal(accepted.ok, true);
    assert.deepEqual(await invoke(app.driver, 'plugin:store|save', { rid: accepted.value }), { ok: true, value: null });
    assert.equal(readFileSync(storeFile(app.dirs, 'n'.repeat(longest)), 'utf8'), '{}');
    for (const length of [longest + 1, 255, 300]) {
      assert.deepEqual(await invoke(app.driver, 'plugin:store|load', { path: 'n'.repeat(length) }), {
        ok: false,
        error: `store path not allowed: "${'n'.repeat(length)}": the store name is too long: with its temporary suffix`
          + ` a file name may hold at most 255 bytes (a store name at most ${longest})`,
      });
    }
    assert.equal(await app.closeWindow(), 0);
  } finally {
    await app.stop();
  }
});

test('a change made just before the window closes is in the file after exit', async () => {
  const app = await startApp({ recordExit: true });
  try {
    const rid = await invoke(app.driver, 'plugin:store|load', { path: '.data.dat' });
    assert.equal(rid.ok, true);
    // Closed at once, while the automatic save may still be pending: the change must not be lost either way.
    assert.deepEqual(await invoke(app.driver, 'plugin:store|set', { rid: rid.value, key: 'note', value: [1, 'two'] }),
      { ok: true, value: null });
    assert.equal(await app.closeWindow(), 0);
    assert.equal(readFileSync(storeFile(app.dirs, '.data.dat'), 'utf8'), '{\n  "note": [\n    1,\n    "two"\n  ]\n}');
    assertUserOnly(storeFile(app.dirs, '.data.dat'));
  } finally {
    await app.stop();
  }
});

test('a settings file nested 100,000 levels deep is kept aside, and the app starts as on a first start', async () => {
  const depth = 100_000;
  const damaged = Buffer.from(`{"haptic_feedback":${'['.repeat(depth)}true${']'.repeat(depth)}}`);
  const dirs = makeHome();
  try {
    mkdirSync(dataDir(dirs), { recursive: true, mode: 0o700 });
    writeFileSync(storeFile(dirs, '.settings.dat'), damaged, { mode: 0o600 });

    const run = await runOnce(dirs);

    assert.equal(run.status, 0);
    const kept = storeFile(dirs, '.settings.dat.unreadable');
    assert.ok(readFileSync(kept).equals(damaged), 'the kept copy is the damaged file, byte for byte');
    assertUserOnly(kept);
    assert.equal(readFileSync(storeFile(dirs, '.settings.dat'), 'utf8'), '{\n  "haptic_feedback": true\n}');
    const warnings = run.log.split('\n').filter((line) => line.includes('[fw::plugins::store]'));
    assert.deepEqual(warnings.map((line) => line.replace(/^\[[^\]]*\]\[[^\]]*\]/, '')), [
      `[\x1b[33mWARN\x1b[0m][fw::plugins::store] Could not read store file ${quoted(storeFile(dirs, '.settings.dat'))}`
        + ` (nested deeper than 128 levels); kept it as ${quoted(kept)}, the store starts empty.`,
    ]);
    assert.deepEqual(setupMessages(run.log), [
      `App local data dir: ${quoted(dataDir(dirs))}`,
      'Set up default haptic feedback.',
      'Set up data store.',
    ]);
  } finally {
    await removeHome(dirs);
  }
});
