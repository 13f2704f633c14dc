// The bridge's page script (page_script.js) run by Node.js on a fake message channel whose replies the test
// chooses. Run: node --test page_script_test.mjs
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import test from 'node:test';
import assert from 'node:assert/strict';

const source = readFileSync(new URL('./page_script.js', import.meta.url), 'utf8');
const MAX_DEPTH = 128;  // what the host's JSON reader takes
const UNANSWERED = ' ended without an answer';

// A page with the script added: every posted text is kept in `posted` and answered with `page.answer`
// (undefined: the host released the reply unanswered).
function load() {
  const context = vm.createContext({});
  vm.runInContext(`
    var window = globalThis;
    var posted = [];
    var answer;
    window.webkit = { messageHandlers: { bridge: { postMessage: function (text) {
      posted.push(text);
      return Promise.resolve(answer);
    } } } };
    window.crypto = { getRandomValues: function (bytes) { return bytes.fill(171); } };
  `, context);
  vm.runInContext(source, context)('bridge', '__bridge__', 'k3y', MAX_DEPTH, UNANSWERED);
  return context;
}

// Calls invoke(<cmd>, <args>) with the host answering `answer` (a script expression), and tells how the call
// settled: "resolved <JSON>", "rejected <text>" or "rejected a <ErrorType>".
async function settle(page, answer, cmd, args = '{}') {
  vm.runInContext(`answer = ${answer};`, page);
  try {
    const value = await vm.runInContext(`window.__bridge__.invoke(${cmd}, ${args})`, page);
    return 'resolved ' + JSON.stringify(value);
  } catch (e) {
    return 'rejected ' + (typeof e === 'string' ? e : 'a ' + e.constructor.name);
  }
}

test('every call settles with the answer or an error', async () => {
  const cases = [
    // [what the host's reply settles with, how the call settles]
    [`'1{"a":[1,"x"]}'`, 'resolved {"a":[1,"x"]}'],
    [`'0"Command c not found"'`, 'rejected Command c not found'],
    [`'0{"code":7}'`, 'rejected a Object'],
    [`'1null'`, 'resolved null'],
    // A reply slot that the host released without answering settles with nothing.
    ['undefined', 'rejected Command c ended without an answer'],
  ];
  const page = load();
  for (const [answer, outcome] of cases) assert.equal(await settle(page, answer, "'c'"), outcome, answer);
});

test('many released replies leave the next calls working', async () => {
  const page = load();
  vm.runInContext('answer = undefined;', page);
  const errors = await Promise.all(Array.from({ length: 1100 }, () =>
    vm.runInContext("window.__bridge__.invoke('c')", page).then(() => 'resolved', (e) => e)));
  assert.equal(errors.length, 1100);
  assert.ok(errors.every((e) => e === 'Command c ended without an answer'));
  assert.equal(await settle(page, `'1"fine"'`, "'c'"), 'resolved "fine"');
});

test('a call posts the key, its document tag, the command and the arguments or bytes', async () => {
  const page = load();
  await settle(page, `'1null'`, "'plugin:store|get'", "{ rid: 1, key: 'k' }");
  await settle(page, `'1null'`, "'upload'", 'new Uint8Array([0, 255])');
  await settle(page, `'1null'`, "'ping'", 'undefined');
  const doc = 'ab'.repeat(16);
  assert.deepEqual(Array.from(vm.runInContext('posted', page), (text) => JSON.parse(text)), [
    { key: 'k3y', doc, cmd: 'plugin:store|get', args: { rid: 1, key: 'k' } },
    { key: 'k3y', doc, cmd: 'upload', bytes: [0, 255] },
    { key: 'k3y', doc, cmd: 'ping', args: {} },
  ]);
});

test('arguments too deep for the host are refused without posting', async () => {
  // The message object holds the arguments at its level 2.
  const page = load();
  vm.runInContext('function nested(levels) { var v = 1; for (var i = 0; i < levels; i++) v = [v]; return v; }', page);
  assert.equal(await settle(page, `'1true'`, "'c'", 'nested(127)'), 'resolved true');
  assert.equal(vm.runInContext('posted.length', page), 1);
  assert.equal(await settle(page, `'1true'`, "'c'", 'nested(128)'),
               'rejected Command c not sent: its arguments are nested deeper than 127 levels');
  assert.equal(await settle(page, `'1true'`, "'plugin:store|set'", "{ rid: 1, key: 'deep', value: nested(200) }"),
               'rejected Command plugin:store|set not sent: its arguments are nested deeper than 127 levels');
  assert.equal(vm.runInContext('posted.length', page), 1);
  // Brackets inside strings, escaped quotation marks and backslashes among them, are text, not nesting.
  assert.equal(await settle(page, `'1true'`, "'c'", String.raw`{ text: '[{"[\"{\\'.repeat(100), value: nested(126) }`),
               'resolved true');
});

test('host events reach the registered callbacks, a once callback only once', () => {
  const page = load();
  const seen = vm.runInContext(`
    var seen = [];
    var bridge = window.__bridge__;
    var deliver = bridge[Symbol.for('bridge.deliver')];
    var every = bridge.transformCallback(function (d) { seen.push('every ' + d); });
    var once = bridge.transformCallback(function (d) { seen.push('once ' + d); }, true);
    deliver(every, 1); deliver(once, 2); deliver(once, 3);
    bridge.unregisterCallback(every);
    deliver(every, 4); deliver(99, 5);
    seen;
  `, page);
  assert.deepEqual([...seen], ['every 1', 'once 2']);
});
