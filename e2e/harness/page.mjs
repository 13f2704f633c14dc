// What the tests do with the app's page through a WebDriver session: wait for it, call the bridge, let it come
// to rest.

// Waits until the page is loaded from the app's own scheme with its bridge in place and has drawn its first
// view into #root (after a start or a reload): the page renders a moment after the document has loaded.
export function waitForPage(driver, ms = 15_000) {
  return driver.wait(
    () => driver.executeScript(
      `return document.readyState === "complete" && !!window.__QUORVANE__ && location.protocol === "quorvane:"
         && document.getElementById("root")?.childElementCount > 0`),
    ms, 'the page did not become ready');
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
export function twoFrames(driver) {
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
