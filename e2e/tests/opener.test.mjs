import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { eventually, startApp } from '../harness.mjs';

// The desktop's default browser of the test home is a recorder: a script that appends each address to a file.
function installRecorder(dirs) {
  const record = path.join(dirs.HOME, 'opened.txt');
  const script = path.join(dirs.HOME, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const applications = path.join(dirs.XDG_DATA_HOME, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(path.join(applications, 'e2e-recorder.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=E2E recorder', `Exec=${script} %u`, 'NoDisplay=true',
    'MimeType=x-scheme-handler/http;x-scheme-handler/https;', '',
  ].join('\n'));
  const defaults = '[Default Applications]\nx-scheme-handler/http=e2e-recorder.desktop\n'
    + 'x-scheme-handler/https=e2e-recorder.desktop\n';
  writeFileSync(path.join(dirs.XDG_CONFIG_HOME, 'mimeapps.list'), defaults);
  return record;
}

let app;
let record;
before(async () => { app = await startApp({ prepareHome: (dirs) => { record = installRecorder(dirs); } }); });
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
