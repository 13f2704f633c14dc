// Test homes: HOME and the XDG directories inside one temporary folder, and the desktop settings written there.
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { eventually } from './wait.mjs';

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

// How long the processes of a home may take to end: only a guard against one that never does.
const homeUsersPatience = 30_000;

// The processes that run with `home` as their HOME, as "pid (name)": the app's children inherit its environment.
function processesOf(home) {
  const entry = `HOME=${home}`;
  const found = [];
  for (const pid of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(entry)) {
        found.push(`${pid} (${readFileSync(`/proc/${pid}/comm`, 'utf8').trim()})`);
      }
    } catch {}  // ended meanwhile, or not this user's to read
  }
  return found;
}

// Removes a home made by makeHome once no process runs in it any more. WebKit's web and network processes outlive
// the app by seconds (more on a slow machine or in a sanitizer build) and go on writing their caches into the home,
// making its folders again: a removal that only retried could end while they still write and leave the home behind.
export async function removeHome(dirs) {
  let left = [];
  try {
    await eventually(() => (left = processesOf(dirs.HOME)).length === 0, homeUsersPatience, 'the home\'s processes');
  } catch {
    throw new Error(`test home ${dirs.HOME} not removed: processes still running in it: ${left.join(', ')}`);
  }
  rmSync(dirs.HOME, { recursive: true, force: true });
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
