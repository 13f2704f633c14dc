// Starts the test build of the app under WebKitWebDriver, one driver process per app start, each with a fresh
// temporary HOME and XDG directories, and gives the test a WebDriver session on the app's own web view.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from 'selenium-webdriver';

const here = path.dirname(fileURLToPath(import.meta.url));
export const appBinary = process.env.QUORVANE_BIN ?? path.resolve(here, '../build-test/src/quorvane');
export const artifacts = path.join(here, 'artifacts');
const driverBinary = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const sessionTimeoutMs = 30_000;

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not finish within ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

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

// A fresh home: HOME and the XDG directories inside one temporary folder.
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

// Starts the app. `prepareHome(dirs)` may write files into the new home before the app starts; `home` reuses
// the dirs of an earlier start (kept with `keepHome`, e.g. to restart the app); `env` adds variables.
export async function startApp({ prepareHome, home, keepHome = false, env: extraEnv = {} } = {}) {
  const dirs = home ?? makeHome();
  if (prepareHome) await prepareHome(dirs);
  const port = await freePort();
  let output = '';
  const env = { ...process.env, ...dirs, ...extraEnv };
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  delete env.WEBKIT_DISABLE_DMABUF_RENDERER;
  const child = spawn(driverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    env, stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });

  const app = {
    dirs,
    driver: null,
    output: () => output,
    async stop() {
      if (app.driver) await withTimeout(app.driver.quit(), 10_000, 'closing the session').catch(() => {});
      if (child.exitCode === null) {
        try { process.kill(-child.pid, 'SIGTERM'); } catch {}
        await withTimeout(new Promise((r) => child.once('exit', r)), 5_000, 'driver exit').catch(() => {
          try { process.kill(-child.pid, 'SIGKILL'); } catch {}
        });
      }
      if (!keepHome) rmSync(dirs.HOME, { recursive: true, force: true });
    },
  };
  try {
    await waitForPort(port, child, 10_000);
    app.driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'Quorvane',
          'webkitgtk:browserOptions': { binary: appBinary, args: ['--automation'] },
        })
        .build(),
      sessionTimeoutMs, 'creating the WebDriver session');
    await app.driver.manage().setTimeouts({ script: 15_000, pageLoad: 15_000, implicit: 0 });
    // The session is up a little before the page: wait for the bridge and a loaded document.
    await app.driver.wait(
      () => app.driver.executeScript(
        'return document.readyState === "complete" && !!window.__QUORVANE__ && location.protocol === "quorvane:"'),
      15_000, 'the page did not become ready');
  } catch (error) {
    await app.stop();
    error.message += `\n--- app and driver output ---\n${output}`;
    throw error;
  }
  return app;
}

// Calls a command through the page's bridge: {ok: true, value} or {ok: false, error}.
export function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const [cmd, args, done] = arguments;
     window.__QUORVANE__.invoke(cmd, args).then((value) => done({ ok: true, value }),
                                                (error) => done({ ok: false, error }));`,
    cmd, args);
}

// Saves a screenshot of the window under e2e/artifacts/ (not committed).
export async function saveScreenshot(driver, name) {
  // The first picture can be stale: let two frames pass.
  await driver.executeAsyncScript(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
  const png = await driver.takeScreenshot();
  mkdirSync(artifacts, { recursive: true });
  const file = path.join(artifacts, `${name}.png`);
  writeFileSync(file, Buffer.from(png, 'base64'));
  return file;
}

// Waits until `check()` is truthy, polling; fails after `ms`.
export async function eventually(check, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
