// The X server of this test file, started with its first app. Each file has one of its own, so that every app
// window is alone on its screen as on a user's desktop: test files run two at a time, and with two app windows
// stacked on one screen and taking the focus from each other, a smooth scroll of the window below was seen to
// stop part of the way on a busy machine.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';

let display = null;

// The server's display name (":<n>"), the server started on the first call.
export function ownDisplay() {
  display ??= new Promise((resolve, reject) => {
    // -displayfd: the server picks a free display and writes its number on descriptor 3 once it accepts clients.
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'], detached: true,
    });
    let written = '';
    let errors = '';
    let number = null;
    server.stderr.on('data', (d) => { errors += d; });
    server.stdio[3].on('data', (d) => {
      written += d;
      if (!written.includes('\n')) return;
      number = written.trim();
      resolve(`:${number}`);
      // From now on the server does not keep this process alive; it ends with it.
      server.unref();
      server.stdio[3].unref();
      server.stderr.unref();
    });
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`Xvfb exited with ${code} before it was ready\n${errors}`)));
    process.on('exit', () => stop(server, number));
  });
  return display;
}

// Ends the server as this process ends. Asked with SIGTERM, it removes its socket /tmp/.X11-unix/X<n> (and its
// lock file /tmp/.X<n>-lock where it made one); killed, it would leave them behind. The exit handler cannot wait
// for events: it polls for those files to go.
function stop(server, number) {
  try { process.kill(-server.pid, 'SIGTERM'); } catch { return; }
  if (number === null) return;
  const files = [`/tmp/.X11-unix/X${number}`, `/tmp/.X${number}-lock`];
  const deadline = Date.now() + 5_000;
  const pause = new Int32Array(new SharedArrayBuffer(4));
  while (files.some((file) => existsSync(file)) && Date.now() < deadline) Atomics.wait(pause, 0, 0, 20);
  try { process.kill(-server.pid, 'SIGKILL'); } catch {}
}
