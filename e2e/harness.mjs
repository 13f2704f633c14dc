// Starts the test build of the app under WebKitWebDriver, one driver process per app start, each with a fresh
// temporary HOME and XDG directories, and gives the test a WebDriver session on the app's own web view.
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import zlib from 'node:zlib';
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

// Drivers still running when this process ends (a test that failed before its clean-up, an uncaught error) are
// ended with it, with the app each one started: they run in process groups of their own.
const runningDrivers = new Set();
process.on('exit', () => {
  for (const pid of runningDrivers) {
    try { process.kill(-pid, 'SIGKILL'); } catch {}
  }
});

// The X server of this test file, started with its first app. Each file has one of its own, so that every app
// window is alone on its screen as on a user's desktop: test files run two at a time, and with two app windows
// stacked on one screen and taking the focus from each other, a smooth scroll of the window below was seen to
// stop part of the way on a busy machine.
let display = null;
function ownDisplay() {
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

// The environment an app of this test file runs in: this file's X server and the home `dirs`.
export async function appEnvironment(dirs, extra = {}) {
  return { ...process.env, DISPLAY: await ownDisplay(), ...dirs, ...extra };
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

// Removes a home made by makeHome. WebKit's helper processes may still write their caches there for a moment
// after the app has exited, so a directory that fills again while it is emptied is tried again.
export function removeHome(dirs) {
  rmSync(dirs.HOME, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// A single-quoted shell word.
const shellWord = (text) => `'${text.replaceAll("'", "'\\''")}'`;

// The driver sees only its browser's exit, never its status: this script runs the app in the foreground and
// writes the app's exit status to `statusFile` once it has ended, and the app's process id to `pidFile` as it
// starts. With `stalledStdout` the app's standard output is a pipe that is held open and never read.
function exitRecorder(folder, statusFile, pidFile, { stalledStdout = false } = {}) {
  const script = path.join(folder, 'run-app.sh');
  const fifo = path.join(folder, 'stdout.fifo');
  const run = `sh -c 'echo $$ > "$0.part" && mv "$0.part" "$0" && exec "$@"' ${shellWord(pidFile)} ${shellWord(appBinary)} "$@"`;
  writeFileSync(script, [
    '#!/bin/sh',
    ...(stalledStdout
      ? [`mkfifo ${shellWord(fifo)} && exec 3<>${shellWord(fifo)} || exit 1`, `${run} >${shellWord(fifo)} 3>&-`]
      : [run]),
    'status=$?',
    `printf '%s\\n' "$status" > ${shellWord(`${statusFile}.part`)} && mv ${shellWord(`${statusFile}.part`)} ${shellWord(statusFile)}`,
    '',
  ].join('\n'));
  chmodSync(script, 0o755);
  return script;
}

// Waits until the page is loaded from the app's own scheme with its bridge in place and has drawn its first
// view into #root (after a start or a reload): the page renders a moment after the document has loaded.
export function waitForPage(driver, ms = 15_000) {
  return driver.wait(
    () => driver.executeScript(
      `return document.readyState === "complete" && !!window.__QUORVANE__ && location.protocol === "quorvane:"
         && document.getElementById("root")?.childElementCount > 0`),
    ms, 'the page did not become ready');
}

// Starts the app. `prepareHome(dirs)` may write files into the new home before the app starts; `home` reuses
// the dirs of an earlier start (kept with `keepHome`, e.g. to restart the app); `env` adds variables.
// `recordExit` runs the app under a small script that records its exit status: `app.exitStatus()` reads it,
// `app.closeWindow()` closes the window as a user would and waits for the app to end, `app.pid()` is the app's
// process id. With `stalledStdout` (and `recordExit`) the app's standard output is a pipe nobody reads.
export async function startApp({
  prepareHome, home, keepHome = false, env: extraEnv = {}, recordExit = false, stalledStdout = false,
} = {}) {
  const dirs = home ?? makeHome();
  if (prepareHome) await prepareHome(dirs);
  const port = await freePort();
  let output = '';
  const env = await appEnvironment(dirs, extraEnv);
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  delete env.WEBKIT_DISABLE_DMABUF_RENDERER;
  const runFolder = recordExit ? mkdtempSync(path.join(os.tmpdir(), 'quorvane-e2e-run-')) : null;
  const statusFile = runFolder && path.join(runFolder, 'exit-status');
  const pidFile = runFolder && path.join(runFolder, 'pid');
  if (stalledStdout && !runFolder) throw new Error('startApp({ stalledStdout: true }) needs recordExit');
  const binary = runFolder ? exitRecorder(runFolder, statusFile, pidFile, { stalledStdout }) : appBinary;
  const child = spawn(driverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    env, stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  runningDrivers.add(child.pid);
  child.once('exit', () => runningDrivers.delete(child.pid));
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });

  const app = {
    dirs,
    driver: null,
    output: () => output,
    // The app's exit status once it has ended, else null (only with `recordExit`).
    exitStatus() {
      if (!statusFile) throw new Error('startApp({ recordExit: true }) records the exit status');
      return existsSync(statusFile) ? Number(readFileSync(statusFile, 'utf8')) : null;
    },
    // The app's process id (only with `recordExit`).
    pid() {
      if (!pidFile) throw new Error('startApp({ recordExit: true }) records the process id');
      return Number(readFileSync(pidFile, 'utf8'));
    },
    // Closes the window, through WebDriver's close-window command or with `byPage` through the page's own
    // window.close(), and answers the app's exit status once it has ended.
    async closeWindow({ byPage = false, ms = 10_000 } = {}) {
      if (!statusFile) throw new Error('startApp({ recordExit: true }) records the exit status');
      // The command's answer may not come back from a window that is gone: only the exit counts.
      const close = byPage ? app.driver.executeScript('window.close()') : app.driver.close();
      await withTimeout(close, ms, 'closing the window').catch(() => {});
      await eventually(() => app.exitStatus() !== null, ms, 'the app to exit');
      return app.exitStatus();
    },
    async stop() {
      if (app.driver) await withTimeout(app.driver.quit(), 10_000, 'closing the session').catch(() => {});
      if (child.exitCode === null) {
        try { process.kill(-child.pid, 'SIGTERM'); } catch {}
        await withTimeout(new Promise((r) => child.once('exit', r)), 5_000, 'driver exit').catch(() => {
          try { process.kill(-child.pid, 'SIGKILL'); } catch {}
        });
      }
      if (runFolder) rmSync(runFolder, { recursive: true, force: true });
      if (!keepHome) removeHome(dirs);
    },
  };
  try {
    await waitForPort(port, child, 10_000);
    app.driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'Quorvane',
          'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        })
        .build(),
      sessionTimeoutMs, 'creating the WebDriver session');
    await app.driver.manage().setTimeouts({ script: 15_000, pageLoad: 15_000, implicit: 0 });
    // The session is up a little before the page: wait for the bridge, the loaded document and its first view.
    await waitForPage(app.driver);
  } catch (error) {
    await app.stop();
    error.message += `\n--- app and driver output ---\n${output}`;
    throw error;
  }
  return app;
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

// Calls a command through the page's bridge: {ok: true, value} or {ok: false, error}.
export function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const [cmd, args, done] = arguments;
     window.__QUORVANE__.invoke(cmd, args).then((value) => done({ ok: true, value }),
                                                (error) => done({ ok: false, error }));`,
    cmd, args);
}

// Waits for the page to draw two more frames: changes made before are then styled and on screen, and the
// transitions they start exist.
function twoFrames(driver) {
  return driver.executeAsyncScript(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
}

// Waits until every animation and transition on the page that ends has ended (endless ones, such as a
// typing indicator's bouncing dots, are left running), so that what a screenshot or a click sees is at rest.
export async function settle(driver, ms = 15_000) {
  await twoFrames(driver);
  await driver.wait(() => driver.executeScript(
    `return document.getAnimations().every((a) =>
       a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity)`), ms,
  "the page's animations did not end");
}

// Saves a screenshot of the window under e2e/artifacts/ (not committed); answers the file's path.
export async function saveScreenshot(driver, name) {
  // The first picture can be stale: let two frames pass.
  await twoFrames(driver);
  const png = Buffer.from(await driver.takeScreenshot(), 'base64');
  mkdirSync(artifacts, { recursive: true });
  const file = path.join(artifacts, `${name}.png`);
  writeFileSync(file, png);
  return file;
}

// Reads a screenshot (8-bit RGB or RGBA PNG, not interlaced) into {width, height, pixel(x, y) => [r, g, b]}.
export function decodePng(png) {
  let width = 0; let height = 0; let channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0) throw new Error('unsupported PNG layout');
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const predictor = [0, a, b, (a + b) >> 1,
        Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
          : Math.abs(p - b) <= Math.abs(p - c) ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return {
    width, height,
    pixel: (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)],
  };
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
