import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { eventually, invoke, startApp } from '../harness.mjs';

let app;
before(async () => { app = await startApp(); });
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
