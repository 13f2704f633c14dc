// Termination signals outside the normal run: ones the app was started with ignored (`nohup`, a background job
// of a non-interactive shell) stay ignored, and a start-up that hangs still ends when the user insists.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, chmodSync, openSync, readFileSync, rmSync, writeSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { appBinary, appEnvironment, startApp } from '../harness/app.mjs';
import { makeHome, removeHome } from '../harness/homes.mjs';
import { invoke } from '../harness/page.mjs';
import { eventually } from '../harness/wait.mjs';

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// How long an app is watched after a signal that must leave it running. The app ends well within a second
// of a signal it acts on; the wait only has to be long enough for that.
const watchMs = 3_000;

// An X server that accepts connections and never answers: a client waits inside its connection set-up for ever.
// It takes a free display number the way X servers do (the lock file /tmp/.X<n>-lock, made exclusively, so that
// no Xvfb of a test running beside it takes the same number) and listens on /tmp/.X11-unix/X<n>.
async function silentXServer() {
  mkdirSync('/tmp/.X11-unix', { recursive: true });
  chmodSync('/tmp/.X11-unix', 0o1777);
  for (let number = 50; number < 1000; number++) {
    const lock = `/tmp/.X${number}-lock`;
    const socketPath = `/tmp/.X11-unix/X${number}`;
    let fd;
    try {
      fd = openSync(lock, 'wx');
    } catch (error) {
      if (error.code === 'EEXIST') continue;
      throw error;
    }
    writeSync(fd, `${String(process.pid).padStart(10)}\n`);
    closeSync(fd);
    if (existsSync(socketPath)) {
      rmSync(lock, { force: true });
      continue;
    }
    const clients = new Set();
    let connected;
    const firstClient = new Promise((resolve) => { connected = resolve; });
    const server = net.createServer((socket) => {
      clients.add(socket);
      socket.on('error', () => {});
      socket.on('close', () => clients.delete(socket));
      connected();
    });
    await new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(socketPath, resolve);
    });
    return {
      display: `:${number}`,
      firstClient,
      // Whether a client is still connected (waiting for the answer that never comes).
      hasClient: () => clients.size > 0,
      async close() {
        for (const socket of clients) socket.destroy();
        await new Promise((resolve) => server.close(resolve));
        rmSync(socketPath, { force: true });
        rmSync(lock, { force: true });
      },
    };
  }
  throw new Error('no free X display number');
}

// Set-up hung in the connection to the X server. The first termination signal is kept for the normal exit once
// set-up is done, as always; a second one, while set-up still hangs, ends the app at once by that signal. A
// signal the app was started with ignored is neither: it stays ignored, and does not count as the first.
for (const { ignored, leaveRunning, endsBy } of [
  { ignored: [], leaveRunning: ['SIGTERM'], endsBy: 'SIGINT' },
  { ignored: [], leaveRunning: ['SIGHUP'], endsBy: 'SIGTERM' },
  { ignored: [], leaveRunning: ['SIGINT'], endsBy: 'SIGHUP' },
  { ignored: ['HUP', 'INT'], leaveRunning: ['SIGHUP', 'SIGINT', 'SIGHUP', 'SIGTERM'], endsBy: 'SIGTERM' },
]) {
  const started = ignored.length ? ` (started with ${ignored.map((s) => `SIG${s}`).join(' and ')} ignored)` : '';
  test(`set-up hung on a silent X server${started}: it still waits after ${leaveRunning.join(', ')}; ${endsBy} ends it`,
    async () => {
      const xServer = await silentXServer();
      const dirs = makeHome();
      const env = await appEnvironment(dirs, { DISPLAY: xServer.display });
      delete env.WAYLAND_DISPLAY;
      delete env.GDK_BACKEND;
      const traps = ignored.map((signal) => `trap '' ${signal}; `).join('');
      const app = spawn('/bin/sh', ['-c', `${traps}exec "$0"`, appBinary], { env, stdio: 'ignore' });
      const exit = () => (app.exitCode === null && app.signalCode === null ? null
        : { code: app.exitCode, sig: app.signalCode });
      try {
        // The app is connected and waits for the server's answer: set-up hangs from here on.
        await Promise.race([xServer.firstClient, pause(20_000)]);
        assert.ok(xServer.hasClient() && !exit(), 'the app is waiting for the X server');
        for (const signal of leaveRunning) {
          app.kill(signal);
          await pause(watchMs);
          assert.equal(exit(), null, `${signal} left the app running`);
          assert.ok(xServer.hasClient(), `${signal} left the app waiting for the X server`);
        }
        app.kill(endsBy);
        // The bound only keeps an app that does not end from holding the test up.
        const ending = await Promise.race([
          new Promise((resolve) => app.once('exit', (code, sig) => resolve({ code, sig }))),
          pause(20_000).then(() => 'still running'),
        ]);
        assert.deepEqual(exit() ?? ending, { code: null, sig: endsBy });
      } finally {
        if (!exit()) app.kill('SIGKILL');
        await xServer.close();
        await removeHome(dirs);
      }
    });
}

// Started with SIGHUP or SIGINT ignored, the running app (page up, event loop running) goes on as if the
// signal never came; SIGTERM still ends it the normal way.
for (const ignored of ['HUP', 'INT']) {
  test(`started with SIG${ignored} ignored, SIG${ignored} leaves the page answering; SIGTERM ends the app normally`,
    async () => {
      const app = await startApp({ recordExit: true, ignoredSignals: [ignored] });
      try {
        process.kill(app.pid(), `SIG${ignored}`);
        await pause(watchMs);
        assert.equal(app.exitStatus(), null, 'the app is still running');
        assert.deepEqual(await invoke(app.driver, 'plugin:app|name'), { ok: true, value: 'Quorvane' });

        process.kill(app.pid(), 'SIGTERM');
        await eventually(() => app.exitStatus() !== null, 10_000, 'the app to exit');
        assert.equal(app.exitStatus(), 0);
        const data = path.join(app.dirs.XDG_DATA_HOME, 'com.quorvane.app');
        assert.equal(readFileSync(path.join(data, '.data.dat'), 'utf8'), '{}');
      } finally {
        await app.stop();
      }
    });
}
