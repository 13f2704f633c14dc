// WebKitWebDriver, one driver process per app start on a free loopback port, and the WebDriver session through
// which it starts the app and drives the app's own web view.
import { spawn } from 'node:child_process';
import net from 'node:net';
import { Builder } from 'selenium-webdriver';
import { withTimeout } from './wait.mjs';

const driverBinary = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const sessionTimeoutMs = 30_000;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, child, ms) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`WebKitWebDriver did not listen on ${port}`);
}

// Drivers still running when this process ends (a test that failed before its clean-up, an uncaught error) are
// ended with it, with the app each one started: they run in process groups of their own.
const runningDrivers = new Set();
process.on('exit', () => {
  for (const pid of runningDrivers) {
    try { process.kill(-pid, 'SIGKILL'); } catch {}
  }
});

// Starts a driver whose browser (the app) runs in `env`. `output()` is the driver's output with the app's
// standard output and error in it; `session(binary, args)` opens the session that starts `binary`; `stop()`
// ends the session and the driver's process group.
export async function startDriver(env) {
  const port = await freePort();
  let output = '';
  const child = spawn(driverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    env, stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  runningDrivers.add(child.pid);
  child.once('exit', () => runningDrivers.delete(child.pid));
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });

  let driver = null;
  return {
    output: () => output,
    async session(binary, args) {
      await waitForPort(port, child, 10_000);
      // The session hangs for good when the app never allows automation: it gets a time limit.
      driver = await withTimeout(
        new Builder()
          .usingServer(`http://127.0.0.1:${port}`)
          .withCapabilities({ browserName: 'Quorvane', 'webkitgtk:browserOptions': { binary, args } })
          .build(),
        sessionTimeoutMs, 'creating the WebDriver session');
      await driver.manage().setTimeouts({ script: 15_000, pageLoad: 15_000, implicit: 0 });
      return driver;
    },
    async stop() {
      if (driver) await withTimeout(driver.quit(), 10_000, 'closing the session').catch(() => {});
      if (child.exitCode !== null) return;
      try { process.kill(-child.pid, 'SIGTERM'); } catch {}
      await withTimeout(new Promise((r) => child.once('exit', r)), 5_000, 'driver exit').catch(() => {
        try { process.kill(-child.pid, 'SIGKILL'); } catch {}
      });
    },
  };
}
