// Installs a headless Chromium as the default http/https browser of one test home (a .desktop entry in its
// XDG data folder and its mimeapps.list; GIO honours both), and ends every browser it started.
import { chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setDefaultBrowser } from '../harness/homes.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const launcher = path.join(here, 'launch-browser.mjs');
export const chromiumBinary = process.env.CHROMIUM ?? '/usr/bin/chromium';

function readLines(file) {
  return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
}

// The live processes (zombies left out) of the browser: those in one of the process groups `groups`, and
// those whose command line names `folder`, where the browser's profiles live.
function browserProcesses(groups, folder) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');  // state, ppid, pgrp, ...
      if (fields[0] === 'Z') continue;
      if (groups.includes(Number(fields[2])) || readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes(folder)) {
        found.push(Number(entry));
      }
    } catch {}
  }
  return found;
}

// Installs the browser into `dirs` (from the harness's makeHome); `spkiHash` names the one certificate it
// trusts besides the system's authorities. Returns {root, opened(), log(), stop()}; stop() resolves with the
// processes it could not end (none, normally).
export function installBrowser(dirs, { spkiHash }) {
  const root = path.join(dirs.HOME, 'e2e-browser');
  mkdirSync(root, { recursive: true });
  writeFileSync(path.join(root, 'browser.json'), JSON.stringify({ chromium: chromiumBinary, spkiHash }));
  const script = path.join(root, 'open-url.sh');
  writeFileSync(script, `#!/bin/sh\nexec '${process.execPath}' '${launcher}' '${root}' "$1"\n`);
  chmodSync(script, 0o755);
  setDefaultBrowser(dirs, { id: 'e2e-chromium', name: 'E2E Chromium', command: script, mimeTypes: ['text/html'] });

  return {
    root,
    // The addresses the desktop asked the browser to open, in order.
    opened: () => readLines(path.join(root, 'opened.txt')),
    // Chromium's own output, without its complaints about the missing D-Bus.
    log: () => readLines(path.join(root, 'chromium.log')).filter((line) => !line.includes(':ERROR:dbus/')).join('\n'),
    // Ends every browser started from this home: each one's process group, then any process left that
    // still uses the profiles' folder.
    async stop() {
      const groups = readLines(path.join(root, 'pids')).map(Number);
      const signalAll = (signal) => {
        for (const pid of groups) try { process.kill(-pid, signal); } catch {}
        for (const pid of browserProcesses(groups, root)) try { process.kill(pid, signal); } catch {}
      };
      signalAll('SIGTERM');
      const deadline = Date.now() + 5_000;
      while (Date.now() < deadline && browserProcesses(groups, root).length) {
        await new Promise((r) => setTimeout(r, 100));
      }
      signalAll('SIGKILL');
      return browserProcesses(groups, root);
    },
  };
}
