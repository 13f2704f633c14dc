import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../harness/app.mjs';
import { invoke } from '../harness/page.mjs';
import { eventually } from '../harness/wait.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.stop(); });

test('an unknown application command is not found', async () => {
  assert.deepEqual(await invoke(app.driver, 'no_such_command'),
    { ok: false, error: 'Command no_such_command not found' });
});

test('a plug-in command the window is not granted is refused', async () => {
  assert.deepEqual(await invoke(app.driver, 'plugin:os|hostname'),
    { ok: false, error: 'Command plugin:os|hostname not allowed by ACL' });
});

test('get_profile without accessToken fails with the invalid-arguments text', async () => {
  assert.deepEqual(await invoke(app.driver, 'get_profile', {}), {
    ok: false,
    error: 'invalid args `accessToken` for command `get_profile`: '
      + 'command get_profile missing required key accessToken',
  });
});

test('two calls sent together are both answered', async () => {
  const answers = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const call = (uri) => window.__QUORVANE__.invoke('get_consent_url', { redirectUri: uri })
      .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
    Promise.all([call('http://localhost:8000'), call('http://localhost:8001')]).then(done);`);
  assert.equal(answers.length, 2);
  for (const answer of answers) assert.equal(typeof (answer.ok ? answer.value : answer.error), 'string');
});

test('the page receives an event emitted through the host', async () => {
  const received = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const bridge = window.__QUORVANE__;
    const handler = bridge.transformCallback((event) => done({ event, eventId }));
    let eventId;
    bridge.invoke('plugin:event|listen', { event: 'e2e_ping', target: { kind: 'Any' }, handler })
      .then((id) => { eventId = id; return bridge.invoke('plugin:event|emit', { event: 'e2e_ping', payload: { n: 1 } }); })
      .catch((error) => done({ error }));`);
  assert.equal(typeof received.eventId, 'number');
  assert.deepEqual(received.event, { event: 'e2e_ping', id: received.eventId, payload: { n: 1 } });
});

test("a call without the run's invocation key is dropped unanswered and noted", async () => {
  const outcome = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    let settled = false;
    const forged = JSON.stringify({ key: 'forged', doc: 'x', cmd: 'get_token', args: {} });
    window.webkit.messageHandlers.quorvane.postMessage(forged).then(() => { settled = true; }, () => { settled = true; });
    // A proper call made after it is answered; by then the forged one has been dealt with, unanswered.
    window.__QUORVANE__.invoke('plugin:app|name').then((name) => done({ name, settled }));`);
  assert.deepEqual(outcome, { name: 'Quorvane', settled: false });
  await eventually(() => app.output().includes('without this run\'s invocation key'), 5_000, 'the note on stderr');
});

test('the bridge is the only global the host adds', async () => {
  const shape = await app.driver.executeScript(`
    const bridge = window.__QUORVANE__;
    return { frozen: Object.isFrozen(bridge), keys: Object.keys(bridge).sort() };`);
  assert.deepEqual(shape, { frozen: true, keys: ['invoke', 'transformCallback', 'unregisterCallback'] });
});

test('after a reload the new document is served and can listen again', async () => {
  await app.driver.executeScript('history.pushState({}, "", "/profile")');
  await app.driver.navigate().refresh();
  await app.driver.wait(() => app.driver.executeScript(
    'return document.readyState === "complete" && !!window.__QUORVANE__'), 15_000);
  assert.equal(await app.driver.executeScript('return location.href'), 'quorvane://localhost/profile');
  assert.deepEqual(await invoke(app.driver, 'plugin:app|name'), { ok: true, value: 'Quorvane' });
  const received = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const bridge = window.__QUORVANE__;
    const handler = bridge.transformCallback((event) => done(event.payload));
    bridge.invoke('plugin:event|listen', { event: 'e2e_ping', target: { kind: 'Any' }, handler })
      .then(() => bridge.invoke('plugin:event|emit', { event: 'e2e_ping', payload: 'again' }));`);
  assert.equal(received, 'again');
});

// Runs `calls` (a script expression giving an array of [command, arguments] pairs, evaluated after the script
// `prelude`) through the page's bridge, all at once, and answers each outcome: {ok, value}, {ok, error}, or
// 'unanswered' when nothing came back within 10 s (a guard against a call that never settles, not a timing check).
function callsFromPage(driver, calls, prelude = '') {
  return driver.executeAsyncScript(`
    const done = arguments[0];
    const nested = (levels) => { let v = 1; for (let i = 0; i < levels; i++) v = [v]; return v; };
    const settle = ([cmd, args]) => Promise.race([
      window.__QUORVANE__.invoke(cmd, args).then((value) => ({ ok: true, value }),
        (error) => ({ ok: false, error: typeof error === 'string' ? error : String(error) })),
      new Promise((resolve) => setTimeout(() => resolve('unanswered'), 10_000)),
    ]);
    (async () => {
      ${prelude}
      return Promise.all(${calls}.map(settle));
    })().then(done, (e) => done(String(e)));`);
}

test('a message nested 300,000 levels deep is dropped without harm and later calls are answered', async () => {
  const seen = app.output().length;
  const outcome = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const deep = '['.repeat(300_000) + ']'.repeat(300_000);
    const post = (text) => window.webkit.messageHandlers.quorvane.postMessage(text);
    post(deep);
    post('{"key":"forged","doc":"x","cmd":"get_token","args":' + deep + '}');
    window.__QUORVANE__.invoke('plugin:app|name').then((name) => done({ name }), (error) => done({ error }));`);
  assert.deepEqual(outcome, { name: 'Quorvane' });
  await eventually(() => app.output().slice(seen).split('nested deeper than 128 levels').length === 3, 5_000,
    'the two notes on stderr');
});

test('a call whose arguments are too deep for the host fails with a clear error', async () => {
  const notSent = (cmd) => ({
    ok: false, error: `Command ${cmd} not sent: its arguments are nested deeper than 127 levels`,
  });
  const answers = await callsFromPage(app.driver, `[
      ['no_such_command', { value: nested(126) }],
      ['no_such_command', { value: nested(127) }],
      ['plugin:store|set', { rid, key: 'deep', value: nested(200) }],
    ]`, "const rid = await window.__QUORVANE__.invoke('plugin:store|load', { path: '.data.dat' });");
  assert.deepEqual(answers, [
    { ok: false, error: 'Command no_such_command not found' },
    notSent('no_such_command'),
    notSent('plugin:store|set'),
  ]);
});

test('calls holding lone UTF-16 surrogates are answered, the surrogates read as U+FFFD', async () => {
  const marker = `lone \ud83d surrogate ${Date.now()}`;
  const answers = await callsFromPage(app.driver, `[
      ['x\\ud83d', {}],
      ['plugin:store|set', { rid, key: 'k\\ud83d', value: 'v\\udc00w' }],
      ['plugin:store|get', { rid, key: 'k\\ud83d' }],
      ['plugin:log|log', { level: 3, message: ${JSON.stringify(marker)} }],
    ]`, "const rid = await window.__QUORVANE__.invoke('plugin:store|load', { path: '.data.dat' });");
  assert.deepEqual(answers, [
    { ok: false, error: 'Command x\ufffd not found' },
    { ok: true, value: null },
    { ok: true, value: ['v\ufffdw', true] },
    { ok: true, value: null },
  ]);
  await eventually(() => app.output().includes(marker.replace('\ud83d', '\ufffd')), 5_000, 'the log line');
});

test('after 1,100 messages the host leaves unanswered, lone-surrogate and ordinary calls are answered', async () => {
  const answers = await callsFromPage(app.driver, `
      Array.from({ length: 1100 }, () => ['x\\ud83d', {}]).concat([['plugin:app|name', {}]])`, `
      const forged = JSON.stringify({ key: 'forged', doc: 'x', cmd: 'get_token', args: {} });
      for (let i = 0; i < 1100; i++) window.webkit.messageHandlers.quorvane.postMessage(forged).catch(() => {});`);
  assert.equal(answers.length, 1101);
  // Every one of the 1,100 calls got the same answer.
  const outcomes = new Set(answers.slice(0, 1100).map((answer) => (answer.ok === false ? answer.error : answer)));
  assert.deepEqual([...outcomes], ['Command x\ufffd not found']);
  assert.deepEqual(answers[1100], { ok: true, value: 'Quorvane' });
});
