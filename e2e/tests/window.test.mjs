import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp } from '../harness/app.mjs';
import { invoke } from '../harness/page.mjs';
import { saveScreenshot } from '../harness/screenshots.mjs';

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.stop(); });

test('the window is titled Quorvane', async () => {
  const title = await invoke(app.driver, 'plugin:window|title');
  assert.deepEqual(title, { ok: true, value: 'Quorvane' });
});

test('the window is 800 by 600', async () => {
  const rect = await app.driver.manage().window().getRect();
  assert.equal(rect.width, 800);
  assert.equal(rect.height, 600);
  const inner = await invoke(app.driver, 'plugin:window|inner_size');
  const scale = await invoke(app.driver, 'plugin:window|scale_factor');
  assert.deepEqual(inner.value, { width: 800 * scale.value, height: 600 * scale.value });
});

test('the window opens shown, resizable, closable and decorated, neither full screen, maximized nor on top',
  async () => {
    const states = {};
    for (const state of ['visible', 'resizable', 'closable', 'decorated', 'fullscreen', 'maximized', 'minimized',
                         'always_on_top'])
      states[state] = (await invoke(app.driver, `plugin:window|is_${state}`)).value;
    assert.deepEqual(states, {
      visible: true, resizable: true, closable: true, decorated: true,
      fullscreen: false, maximized: false, minimized: false, always_on_top: false,
    });
  });

test('the program names itself Quorvane 1.0.0, com.quorvane.app', async () => {
  const names = {};
  for (const what of ['name', 'version', 'identifier'])
    names[what] = (await invoke(app.driver, `plugin:app|${what}`)).value;
  assert.deepEqual(names, { name: 'Quorvane', version: '1.0.0', identifier: 'com.quorvane.app' });
});

test('the window shows the embedded page', async () => {
  const page = await app.driver.executeScript(
    `return { url: location.href, text: document.body.innerText.trim(),
              drawn: document.body.getBoundingClientRect().height > 0 }`);
  assert.equal(page.url, 'quorvane://localhost/');
  assert.ok(page.text.length > 0, 'the page shows some text');
  assert.ok(page.drawn);
  await saveScreenshot(app.driver, 'window');
});
