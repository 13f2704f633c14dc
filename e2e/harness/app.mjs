// Starts the test build of the app under WebKitWebDriver, one driver process per app start, each with a fresh
// temporary home by default, and gives the test a WebDriver session on the app's own web view.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeHome, removeHome } from './homes.mjs';
import { waitForPage } from './page.mjs';
import { exitRecorder } from './recorders.mjs';
import { eventually, withTimeout } from './wait.mjs';
import { startDriver } from './webdriver.mjs';
import { ownDisplay } from './x_server.mjs';

export const appBinary = process.env.QUORVANE_BIN
  ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build-test/src/quorvane');

// The environment an app of this test file runs in: this file's X server and the home `dirs`.
export async function appEnvironment(dirs, extra = {}) {
  return { ...process.env, DISPLAY: await ownDisplay(), ...dirs, ...extra };
}

// Starts the app. `prepareHome(dirs)` may write files into the new home before the app starts; `home` reuses
// the dirs of an earlier start (kept with `keepHome`, e.g. to restart the app); `env` adds variables.
// `recordExit` runs the app under a small script that records its exit status: `app.exitStatus()` reads it,
// `app.closeWindow()` closes the window as a user would and waits for the app to end, `app.pid()` is the app's
// process id. With `stalledStdout` (and `recordExit`) the app's standard output is a pipe nobody reads; with
// `ignoredSignals` (and `recordExit`) the app starts with those signals ignored (shell names, e.g. ['HUP']).
export async function startApp({
  prepareHome, home, keepHome = false, env: extraEnv = {}, recordExit = false, stalledStdout = false,
  ignoredSignals = [],
} = {}) {
  if (stalledStdout && !recordExit) throw new Error('startApp({ stalledStdout: true }) needs recordExit');
  if (ignoredSignals.length > 0 && !recordExit) throw new Error('startApp({ ignoredSignals }) needs recordExit');
  const dirs = home ?? makeHome();
  if (prepareHome) await prepareHome(dirs);
  const env = await appEnvironment(dirs, extraEnv);
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  delete env.WEBKIT_DISABLE_DMABUF_RENDERER;
  const recorder = recordExit ? exitRecorder(appBinary, { stalledStdout, ignoredSignals }) : null;
  const driverProcess = await startDriver(env);

  const recorded = (what) => {
    if (!recorder) throw new Error(`startApp({ recordExit: true }) records the ${what}`);
    return recorder;
  };
  const app = {
    dirs,
    driver: null,
    output: driverProcess.output,
    // The app's exit status once it has ended, else null (only with `recordExit`).
    exitStatus: () => recorded('exit status').exitStatus(),
    // The app's process id (only with `recordExit`).
    pid: () => recorded('process id').pid(),
    // Closes the window, through WebDriver's close-window command or with `byPage` through the page's own
    // window.close(), and answers the app's exit status once it has ended.
    async closeWindow({ byPage = false, ms = 10_000 } = {}) {
      recorded('exit status');
      // The command's answer may not come back from a window that is gone: only the exit counts.
      const close = byPage ? app.driver.executeScript('window.close()') : app.driver.close();
      await withTimeout(close, ms, 'closing the window').catch(() => {});
      await eventually(() => app.exitStatus() !== null, ms, 'the app to exit');
      return app.exitStatus();
    },
    async stop() {
      await driverProcess.stop();
      recorder?.remove();
      if (!keepHome) await removeHome(dirs);
    },
  };
  try {
    app.driver = await driverProcess.session(recorder?.script ?? appBinary, ['--automation']);
    // The session is up a little before the page: wait for the bridge, the loaded document and its first view.
    await waitForPage(app.driver);
  } catch (error) {
    await app.stop();
    error.message += `\n--- app and driver output ---\n${app.output()}`;
    throw error;
  }
  return app;
}
