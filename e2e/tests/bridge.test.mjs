import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { eventually, invoke, startApp } from '../harness.mjs';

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
