import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { startApp } from '../harness/app.mjs';
import { installUrlRecorder } from '../harness/recorders.mjs';
import { eventually } from '../harness/wait.mjs';

let app;
let record;
before(async () => { app = await startApp({ prepareHome: (dirs) => { record = installUrlRecorder(dirs); } }); });
after(async () => { await app?.stop(); });

test('a link with target _blank opens in the default browser, not in the window', async () => {
  const address = 'https://example.com/jobs?id=7';
  await app.driver.executeScript(`
    const link = document.createElement('a');
    link.id = 'e2e-outside-link'; link.href = arguments[0]; link.target = '_blank'; link.textContent = 'Apply';
    link.style.cssText = 'position:fixed;top:40%;left:40%;z-index:2147483647;padding:8px;background:#fff';
    document.body.appendChild(link);`, address);
  await app.driver.findElement({ id: 'e2e-outside-link' }).click();
  await eventually(() => existsSync(record), 10_000, 'the recorder to be started');
  await eventually(() => readFileSync(record, 'utf8').includes(address), 5_000, 'the address to be recorded');
  assert.deepEqual(readFileSync(record, 'utf8').trim().split('\n'), [address]);
  assert.equal(await app.driver.executeScript('return location.href'), 'quorvane://localhost/');
});
