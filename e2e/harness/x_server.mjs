// The X server of this test file, started with its first app. Each file has one of its own, so that every app
// window is alone on its screen as on a user's desktop: test files run two at a time, and with two app windows
// stacked on one screen and taking the focus from each other, a smooth scroll of the window below was seen to
// stop part of the way on a busy machine.
import { spawn } from 'node:child_process';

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
    server.stderr.on('data', (d) => { errors += d; });
    server.stdio[3].on('data', (d) => {
      written += d;
      if (!written.includes('\n')) return;
      resolve(`:${written.trim()}`);
      // From now on the server does not keep this process alive; it ends with it.
      server.unref();
      server.stdio[3].unref();
      server.stderr.unref();
    });
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`Xvfb exited with ${code} before it was ready\n${errors}`)));
    process.on('exit', () => { try { process.kill(-server.pid, 'SIGKILL'); } catch {} });
  });
  return display;
}
