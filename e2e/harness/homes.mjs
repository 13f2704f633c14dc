// Test homes: HOME and the XDG directories inside one temporary folder, and the desktop settings written there.
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// A fresh home.
export function makeHome() {
  const home = mkdtempSync(path.join(os.tmpdir(), 'quorvane-e2e-'));
  const dirs = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_STATE_HOME: path.join(home, '.local', 'state'),
    XDG_RUNTIME_DIR: path.join(home, 'runtime'),
  };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  return dirs;
}

// Removes a home made by makeHome. WebKit's helper processes may still write their caches there for a moment
// after the app has exited, so a directory that fills again while it is emptied is tried again.
export function removeHome(dirs) {
  rmSync(dirs.HOME, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// Makes `command` (run with the address as its one argument) the desktop's default handler of http and https
// addresses in a test home: a .desktop file in its data folder and its mimeapps.list. `mimeTypes` adds types.
export function setDefaultBrowser(dirs, { id, name, command, mimeTypes = [] }) {
  const applications = path.join(dirs.XDG_DATA_HOME, 'applications');
  mkdirSync(applications, { recursive: true });
  const handled = ['x-scheme-handler/http', 'x-scheme-handler/https', ...mimeTypes];
  writeFileSync(path.join(applications, `${id}.desktop`), [
    '[Desktop Entry]', 'Type=Application', `Name=${name}`, `Exec=${command} %u`, 'NoDisplay=true',
    `MimeType=${handled.join(';')};`, '',
  ].join('\n'));
  writeFileSync(path.join(dirs.XDG_CONFIG_HOME, 'mimeapps.list'), '[Default Applications]\n'
    + `x-scheme-handler/http=${id}.desktop\nx-scheme-handler/https=${id}.desktop\n`);
}
