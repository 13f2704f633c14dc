// The default browser of a test home: started by the desktop (GIO) with one address, it starts Debian's
// Chromium headless on that address in a process group of its own, with a fresh profile, and records the
// address and the group's id in the browser folder so that the test can check and end it. Its temporary folder
// is in the browser folder too: Chromium keeps a folder of its own there (its single-instance socket), and one
// that is ended leaves it behind.
// Usage: node launch-browser.mjs <browser folder> <url>
import { spawn } from 'node:child_process';
import { appendFileSync, mkdirSync, mkdtempSync, openSync, readFileSync } from 'node:fs';
import path from 'node:path';

const [root, url] = process.argv.slice(2);
const { chromium, spkiHash } = JSON.parse(readFileSync(path.join(root, 'browser.json'), 'utf8'));
const profile = mkdtempSync(path.join(root, 'profile-'));
const temporary = path.join(root, 'tmp');
mkdirSync(temporary, { recursive: true });
const log = openSync(path.join(root, 'chromium.log'), 'a');
const args = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--no-default-browser-check', '--disable-quic', '--disable-dev-shm-usage',
  `--user-data-dir=${profile}`,
  // Trust the fake provider's certificate only, by its public key.
  `--ignore-certificate-errors-spki-list=${spkiHash}`,
  url,
];
const child = spawn(chromium, args, {
  detached: true, stdio: ['ignore', log, log], env: { ...process.env, TMPDIR: temporary },
});
appendFileSync(path.join(root, 'pids'), `${child.pid}\n`);
appendFileSync(path.join(root, 'opened.txt'), `${url}\n`);
child.unref();
