// Small shell scripts that record what happens outside the driver's sight: the app's exit status and process
// id, and the addresses the desktop asks the default browser to open.
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setDefaultBrowser } from './homes.mjs';

// A single-quoted shell word.
const shellWord = (text) => `'${text.replaceAll("'", "'\\''")}'`;

// The driver sees only its browser's exit, never its status: `script`, started in the app's place, runs `binary`
// in the foreground and records the app's process id as it starts and its exit status once it has ended, in a
// temporary folder that `remove()` removes. With `stalledStdout` the app's standard output is a pipe that is
// held open and never read. `ignoredSignals` (shell names, e.g. ['HUP']) start the app with those signals
// ignored, as `nohup` or a non-interactive shell's background job does.
export function exitRecorder(binary, { stalledStdout = false, ignoredSignals = [] } = {}) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quorvane-e2e-run-'));
  const script = path.join(folder, 'run-app.sh');
  const fifo = path.join(folder, 'stdout.fifo');
  const statusFile = path.join(folder, 'exit-status');
  const pidFile = path.join(folder, 'pid');
  const run = `sh -c 'echo $$ > "$0.part" && mv "$0.part" "$0" && exec "$@"' ${shellWord(pidFile)} ${shellWord(binary)} "$@"`;
  writeFileSync(script, [
    '#!/bin/sh',
    ...ignoredSignals.map((signal) => `trap '' ${signal}`),
    ...(stalledStdout
      ? [`mkfifo ${shellWord(fifo)} && exec 3<>${shellWord(fifo)} || exit 1`, `${run} >${shellWord(fifo)} 3>&-`]
      : [run]),
    'status=$?',
    `printf '%s\\n' "$status" > ${shellWord(`${statusFile}.part`)} && mv ${shellWord(`${statusFile}.part`)} ${shellWord(statusFile)}`,
    '',
  ].join('\n'));
  chmodSync(script, 0o755);
  return {
    script,
    // The exit status once the app has ended, else null.
    exitStatus: () => (existsSync(statusFile) ? Number(readFileSync(statusFile, 'utf8')) : null),
    pid: () => Number(readFileSync(pidFile, 'utf8')),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

// Makes the desktop's default web browser of a test home a recorder: a script that appends each address it is
// given to a file, one a line. Returns that file's path (it exists once the first address has come).
export function installUrlRecorder(dirs) {
  const record = path.join(dirs.HOME, 'opened.txt');
  const script = path.join(dirs.HOME, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> ${shellWord(record)}\n`);
  chmodSync(script, 0o755);
  setDefaultBrowser(dirs, { id: 'e2e-recorder', name: 'E2E recorder', command: script });
  return record;
}
