import assert from 'node:assert/strict';
import os from 'node:os';
import { after, before, test } from 'node:test';
import { startApp } from '../harness/app.mjs';
import { invoke, waitForPage } from '../harness/page.mjs';

// The facts of the machine the test runs on, as the page is to see them.
const facts = {
  eol: '\n',
  os_type: 'linux',
  platform: 'linux',
  family: 'unix',
  version: os.release(),
  arch: os.machine(),
  exe_extension: '',
};

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.stop(); });

// Everything the page can learn about the object that holds the facts, and whether it could change it.
const readFacts = () => app.driver.executeScript(`
  'use strict';
  const published = window.__QUORVANE_OS__;
  if (published === undefined) return null;
  const attempts = [() => { published.eol = '\\r\\n'; }, () => { window.__QUORVANE_OS__ = {}; },
                    () => { delete window.__QUORVANE_OS__; }];
  return {
    facts: { ...published },
    frozen: Object.isFrozen(published),
    changed: attempts.filter((attempt) => { try { attempt(); return true; } catch { return false; } }).length,
    globalListed: Object.keys(window).includes('__QUORVANE_OS__'),
    same: window.__QUORVANE_OS__ === published,
  };`);

test('the page reads the seven facts of the operating system and cannot change them', async () => {
  assert.deepEqual(await readFacts(), { facts, frozen: true, changed: 0, globalListed: false, same: true });
});

test('the granted commands answer the same facts as the page reads', async () => {
  const commands = ['os_type', 'platform', 'family', 'version', 'arch', 'exe_extension'];
  for (const command of commands)
    assert.deepEqual(await invoke(app.driver, `plugin:os|${command}`), { ok: true, value: facts[command] }, command);
});

test('a reloaded page reads the facts again', async () => {
  await app.driver.navigate().refresh();
  await waitForPage(app.driver);
  assert.deepEqual((await readFacts())?.facts, facts);
});
