// The sign-in end to end, with nothing mocked inside the app: the real app, a fake provider over TLS that
// checks what a real one checks, and headless Chromium as the test home's default browser, which loads the
// consent page, follows its redirect to the app's loopback listener and runs the completion page's script.
// This is the only test file that uses the listener's ports 8000-8003.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { existsSync, readFileSync, statSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { until } from 'selenium-webdriver';
import { startApp } from '../harness/app.mjs';
import { makeHome, removeHome } from '../harness/homes.mjs';
import { invoke } from '../harness/page.mjs';
import { saveScreenshot } from '../harness/screenshots.mjs';
import { eventually } from '../harness/wait.mjs';
import { installBrowser } from '../signin/browser.mjs';
import { makeTestCertificates } from '../signin/certificates.mjs';
import { fakeUser, s256, startFakeProvider } from '../signin/fake-provider.mjs';
import { LogRecord, secretsInClear } from '../signin/log-check.mjs';

const googleButton = 'button[aria-label="Lanjutkan dengan Google"]';
const logOutButton = 'button[aria-label="Keluar"]';
const sharedPorts = 'must be free: the listener\'s ports 8000-8003 are shared with the C++ tests, run after them';

let certificates;
let hasIpv6Loopback;
let provider;
let env;
const homes = [];
const browsers = [];
const running = new Set();
const log = new LogRecord();

before(async () => {
  hasIpv6Loopback = await portIsFreeOn(0, '::1');
  certificates = makeTestCertificates();
  provider = await startFakeProvider({
    cert: certificates.cert,
    key: certificates.key,
    clientId: `${Date.now() % 1e12}`.padStart(12, '0') + '-e2etestclient.apps.example.test',
    clientSecret: `GOCSPX-${randomBytes(21).toString('base64url')}`,
  });
  env = provider.settingsEnv(certificates.caFile);
});

after(async () => {
  for (const run of running) await run.stop('stopped after a failure');
  for (const browser of browsers) await stopBrowser(browser);
  await provider?.close();
  certificates?.remove();
  // KEEP_E2E_HOMES=1 keeps the homes (store files, log file, the browser's output) for a look after a failure.
  if (!process.env.KEEP_E2E_HOMES) for (const dirs of homes) await removeHome(dirs);
});

async function stopBrowser(browser) {
  const left = await browser.stop();
  if (left.length) console.error(`browser processes left running: ${left.join(' ')}`);
}

// A fresh home whose default browser is the headless Chromium; the browsers it starts end with the test.
function browserHome(t) {
  const dirs = makeHome();
  homes.push(dirs);
  const browser = installBrowser(dirs, { spkiHash: certificates.spkiHash });
  browsers.push(browser);
  t.after(() => stopBrowser(browser));
  return { dirs, browser };
}

// Starts the app on `dirs`, runs `body(app)`, and stops the app whatever happens, keeping its whole log.
async function withApp(dirs, name, body, extraEnv = {}) {
  const app = await startApp({ home: dirs, keepHome: true, env: { ...env, ...extraEnv } });
  const stopWatching = log.watch(dirs);
  const run = {
    async stop(why) {
      running.delete(run);
      stopWatching();
      await app.stop();
      log.addRun(why, app);
    },
  };
  running.add(run);
  try {
    return await body(app);
  } finally {
    await run.stop(name);
  }
}

// A screenshot once the page's transitions (the tab bar's colours) have ended.
async function screenshot(driver, name) {
  await eventually(() => driver.executeScript('return document.getAnimations().length === 0'), 3_000,
    'the transitions to end').catch(() => {});
  return saveScreenshot(driver, name);
}

// Clicks the element in the middle of the view, clear of the fixed top and bottom bars.
async function press(driver, css) {
  const element = await driver.findElement({ css });
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', element);
  await element.click();
}

function accountFile(dirs) {
  return path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app', '.account.dat');
}

function storedAccount(dirs) {
  const file = accountFile(dirs);
  if (!existsSync(file)) return undefined;
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return undefined;  // caught in the middle of a save
  }
}

// The page renders a moment after the document is complete: the tab link is waited for.
async function openTab(driver, href) {
  const tab = await driver.wait(until.elementLocated({ css: `a[href="${href}"]` }), 10_000, `the tab link ${href}`);
  await tab.click();
  await eventually(() => driver.executeScript('return location.pathname === arguments[0]', href), 5_000, `the tab ${href}`);
}

function openProfileTab(driver) {
  return openTab(driver, '/profile');
}

// What the profile page shows: "card" (with the name and e-mail), "signed-out", or "other" (loading).
function profileView(driver) {
  return driver.executeScript(`
    const [google, logOut] = [document.querySelector(arguments[0]), document.querySelector(arguments[1])];
    if (google && !logOut) return { view: 'signed-out' };
    if (logOut && !google) {
      return { view: 'card', name: document.querySelector('h2')?.textContent,
               email: document.querySelector('h2 + p')?.textContent };
    }
    return { view: 'other', text: document.body.innerText.slice(0, 200) };`, googleButton, logOutButton);
}

async function waitForView(driver, view, ms) {
  let last;
  try {
    return await eventually(async () => {
      last = await profileView(driver);
      return last.view === view ? last : null;
    }, ms, `the ${view} view`);
  } catch (error) {
    error.message += ` (last seen: ${JSON.stringify(last)})`;
    throw error;
  }
}

function closedPort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Reports `url` to the loopback listener on `port` as its completion page's script does; the listener
// answers such a report with no reply and closes the connection.
async function sendForgedRedirect(port, url) {
  const { error } = await exchange(port, `GET /cb HTTP/1.1\r\nHost: localhost:${port}\r\nFull-Url: ${url}\r\n\r\n`,
    5_000, { end: true });
  if (error) throw new Error(`the report to port ${port}: ${error}`);
}

function portIsFreeOn(port, host) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(false));
    server.listen(port, host, () => server.close(() => resolve(true)));
  });
}

// Free on both loopback addresses, as the listener holds it (127.0.0.1 alone on a machine without [::1]).
async function portIsFree(port) {
  return await portIsFreeOn(port, '127.0.0.1') && (!hasIpv6Loopback || await portIsFreeOn(port, '::1'));
}

// Starts a sign-in as the page does, without the browser: the listener, then the consent URL for its port.
async function beginSignIn(driver) {
  const started = await invoke(driver, 'start_server');
  assert.equal(started.ok, true, JSON.stringify(started));
  const port = started.value;
  const consent = await invoke(driver, 'get_consent_url', { redirectUri: `http://localhost:${port}` });
  assert.equal(consent.ok, true, JSON.stringify(consent));
  return { port, state: new URL(consent.value).searchParams.get('state') };
}

// Sends `request` to the listener on `port` (with `end`, then ends the sending side) and reads until it
// closes: { reply } or { error } (a reset, or no end within `ms`).
function exchange(port, request, ms = 5_000, { end = false } = {}) {
  return new Promise((resolve) => {
    const chunks = [];
    const socket = net.connect(port, '127.0.0.1', () => (end ? socket.end(request) : socket.write(request)));
    socket.setTimeout(ms, () => socket.destroy(new Error(`no end within ${ms} ms`)));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.once('error', (error) => resolve({ error: error.code ?? error.message }));
    socket.once('close', (hadError) => { if (!hadError) resolve({ reply: Buffer.concat(chunks).toString() }); });
  });
}

// The browser's part of a redirect: the redirect address, answered with the completion page, then the page's
// report of it. Answers what went wrong, or null.
async function browserRedirect(port, state, code, ms = 5_000) {
  const url = `http://localhost:${port}/?state=${state}&code=${code}&scope=email&authuser=0&prompt=consent`;
  const page = await exchange(port, `GET /${new URL(url).search} HTTP/1.1\r\nHost: localhost:${port}\r\n\r\n`, ms);
  if (!page.reply?.startsWith('HTTP/1.1 200 OK\r\n')) return `the page: ${page.error ?? 'no page'}`;
  const report = await exchange(port, `GET /cb HTTP/1.1\r\nHost: localhost:${port}\r\nFull-Url: ${url}\r\n\r\n`, ms);
  return report.error ? `the report: ${report.error}` : null;
}

// Records in the page the code of every redirect the app hands to it (the event "oauth_redirect_uri").
async function recordRedirects(driver) {
  const error = await driver.executeAsyncScript(`
    const done = arguments[0];
    const bridge = window.__QUORVANE__;
    window.e2eRedirectCodes = [];
    const handler = bridge.transformCallback((event) => window.e2eRedirectCodes.push(event.payload.code));
    bridge.invoke('plugin:event|listen', { event: 'oauth_redirect_uri', target: { kind: 'Any' }, handler })
      .then(() => done(null), (error) => done(String(error)));`);
  assert.equal(error, null);
}

function redirectCodes(driver) {
  return driver.executeScript('return window.e2eRedirectCodes');
}

// Presses the Google button and follows the sign-in to the profile card; returns the provider's records of
// this sign-in (the authorization, the token and the user-information requests). With `fromJobsTab`, the
// user goes to the Jobs tab while the consent page is open, and comes back once the sign-in completed.
async function signInThroughBrowser(app, browser, { fromJobsTab = false, whileAtConsent } = {}) {
  const { driver } = app;
  const before = provider.requests.length;
  const outputBefore = app.output().length;
  const mine = () => provider.requests.slice(before);
  const context = () => `\nprovider requests: ${JSON.stringify(mine().map(
    ({ method, path, status, refusal }) => ({ method, path, status, refusal })))}`
    + `\nbrowser opened: ${browser.opened().length} address(es)\nbrowser log: ${browser.log().slice(-2000)}`
    + `\napp output: ${app.output().slice(outputBefore).slice(-4000)}`;
  let card;
  const release = provider.holdConsent();
  try {
    await press(driver, googleButton);
    await eventually(() => mine().some((r) => r.path === '/o/oauth2/auth'), 20_000, 'the browser at the consent page');
    if (whileAtConsent) await whileAtConsent();
    if (fromJobsTab) await openTab(driver, '/');
    release();
    if (fromJobsTab) {
      await eventually(() => mine().some((r) => r.path === '/oauth2/v1/userinfo' && r.status), 20_000,
        'the profile to be fetched');
      await eventually(() => driver.executeScript('return !document.body.innerText.includes("Loading...")'), 10_000,
        'the routes after the loading view');
      assert.equal(await driver.executeScript('return location.pathname'), '/', 'the Jobs tab stays shown');
      await openTab(driver, '/profile');
    }
    card = await waitForView(driver, 'card', 20_000);
  } catch (error) {
    error.message += context();
    throw error;
  } finally {
    release();
  }
  const only = (p) => {
    const found = mine().filter((r) => r.path === p);
    assert.equal(found.length, 1, `one request to ${p}${context()}`);
    return found[0];
  };
  return { card, authorization: only('/o/oauth2/auth'), token: only('/token'), userinfo: only('/oauth2/v1/userinfo') };
}

// The exchange was the one a real provider accepts: the redirect address the consent URL carried and a
// PKCE verifier whose S256 matches the challenge; the profile was fetched with the token issued.
function assertExchange({ authorization, token, userinfo }, redirectUri) {
  assert.equal(authorization.status, 200, authorization.refusal);
  assert.equal(authorization.query.redirect_uri, redirectUri);
  assert.equal(authorization.query.code_challenge_method, 'S256');
  assert.equal(authorization.query.response_type, 'code');
  assert.equal(authorization.query.scope, 'email profile');
  assert.equal(token.status, 200, token.refusal);
  assert.equal(token.json.redirect_uri, redirectUri);
  assert.equal(token.json.grant_type, 'authorization_code');
  assert.equal(s256(token.json.code_verifier), authorization.query.code_challenge);
  assert.ok(authorization.redirectTo.includes(`&code=${encodeURIComponent(token.json.code)}&`));
  assert.equal(userinfo.status, 200, userinfo.refusal);
  assert.equal(userinfo.bearer, token.accessToken);
}

test('sign-in through the browser; an offline start keeps the token; a restart shows the card; log-out; sign-in again', { timeout: 90_000 }, async (t) => {
  assert.ok(await portIsFree(8000), `port 8000 ${sharedPorts}`);
  const { dirs, browser } = browserHome(t);

  const accessToken = await withApp(dirs, 'first start', async (app) => {
    const { driver } = app;
    await openProfileTab(driver);
    await waitForView(driver, 'signed-out', 15_000);
    await screenshot(driver, 'signin-signed-out');

    const signIn = await signInThroughBrowser(app, browser);
    assert.deepEqual(signIn.card, { view: 'card', name: fakeUser.name, email: fakeUser.email });
    assertExchange(signIn, 'http://localhost:8000');
    await eventually(() => portIsFree(8000), 5_000, 'the listener to free port 8000 after the redirect');
    assert.equal(browser.opened().length, 1);
    assert.ok(browser.opened()[0].startsWith(`${provider.origin}/o/oauth2/auth?`));
    await screenshot(driver, 'signin-profile-card');

    // The store saves the token shortly after the change, without being asked.
    const token = signIn.token.accessToken;
    await eventually(() => storedAccount(dirs)?.access_token === token, 5_000, '.account.dat to hold the token');
    assert.deepEqual(Object.keys(storedAccount(dirs)), ['access_token']);
    assert.equal(statSync(accountFile(dirs)).mode & 0o777, 0o600, 'only the user may read the token');
    return token;
  });

  // A start without a connection (the probe finds nobody) shows the signed-out view but keeps the token.
  const offline = { QUORVANE_PROBE_URL: `https://127.0.0.1:${await closedPort()}/` };
  await withApp(dirs, 'offline start', async ({ driver }) => {
    await openProfileTab(driver);
    await waitForView(driver, 'signed-out', 15_000);
    assert.deepEqual(storedAccount(dirs), { access_token: accessToken });
  }, offline);

  // A restart on the same home: the stored token shows the card without any sign-in.
  const authorizationsBefore = provider.requestsTo('/o/oauth2/auth').length;
  const profilesBefore = provider.requestsTo('/oauth2/v1/userinfo').length;
  await withApp(dirs, 'restart', async (app) => {
    const { driver } = app;
    await openProfileTab(driver);
    const card = await waitForView(driver, 'card', 15_000);
    assert.deepEqual(card, { view: 'card', name: fakeUser.name, email: fakeUser.email });
    assert.equal(provider.requestsTo('/o/oauth2/auth').length, authorizationsBefore);
    const profiles = provider.requestsTo('/oauth2/v1/userinfo').slice(profilesBefore);
    assert.deepEqual(profiles.map((r) => [r.status, r.bearer]), [[200, accessToken]]);

    // Log-out: the signed-out view at once, and the key gone from the file after the save.
    await press(driver, logOutButton);
    await waitForView(driver, 'signed-out', 5_000);
    await eventually(() => {
      const account = storedAccount(dirs);
      return account && !('access_token' in account);
    }, 5_000, 'the token to leave .account.dat');
    assert.deepEqual(storedAccount(dirs), {});

    // Signing in again in the same run exchanges the new code exactly once.
    const again = await signInThroughBrowser(app, browser);
    assertExchange(again, 'http://localhost:8000');
    await eventually(() => storedAccount(dirs)?.access_token === again.token.accessToken, 5_000,
      '.account.dat to hold the new token');
  });
  assert.equal(provider.requestsTo('/token').length, 2);
  assert.equal(browser.opened().length, 2);
});

// The browser resolves localhost to [::1] first: a process there would be sent the redirect if the
// listener took port 8000 on 127.0.0.1 alone.
for (const address of ['127.0.0.1', '::1']) {
  test(`with port 8000 taken by another process on ${address} the sign-in completes on 8001, from the Jobs tab`, { timeout: 45_000 }, async (t) => {
    if (address === '::1' && !hasIpv6Loopback) return t.skip('this machine has no [::1]');
    assert.ok(await portIsFree(8001), `port 8001 ${sharedPorts}`);
    const blocker = net.createServer((socket) => socket.destroy());
    await new Promise((resolve, reject) => {
      blocker.once('error', reject);
      blocker.listen(8000, address, resolve);
    });
    try {
      const { dirs, browser } = browserHome(t);
      await withApp(dirs, 'port 8000 taken', async (app) => {
        const { driver, output } = app;
        await openProfileTab(driver);
        await waitForView(driver, 'signed-out', 15_000);
        // The redirect arrives while the Jobs tab is shown. Before it, another local process reports
        // redirects of its own to the listener, one that reads as a redirect and one that does not: their
        // state is not the sign-in's, so each is ignored in one line and the listener goes on waiting.
        const forgedCode = `forged-${randomBytes(8).toString('hex')}`;
        const ignored = "The redirect's state does not match the one issued for this sign-in; the redirect is ignored: ";
        const forge = async () => {
          await sendForgedRedirect(8001, 'http://localhost:8001/?state=WRONG&code=x');
          await eventually(() => output().includes(`${ignored}http://localhost:8001/?state=\u2026(5 chars)&code=\u2026(1 chars)\n`),
            5_000, 'the unreadable forged redirect ignored');
          await sendForgedRedirect(8001, `http://localhost:8001/?state=forged&code=${forgedCode}&authuser=0&prompt=consent`);
          await eventually(() => output().includes(`${ignored}http://localhost:8001/?state=\u2026(6 chars)`), 5_000,
            'the forged redirect ignored');
        };
        const signIn = await signInThroughBrowser(app, browser, { fromJobsTab: true, whileAtConsent: forge });
        assert.deepEqual(signIn.card, { view: 'card', name: fakeUser.name, email: fakeUser.email });
        assertExchange(signIn, 'http://localhost:8001');
        assert.ok(provider.requestsTo('/token').every((r) => r.json?.code !== forgedCode));
        await eventually(() => portIsFree(8001), 5_000, 'the listener to free port 8001 after the redirect');
        await eventually(() => storedAccount(dirs)?.access_token === signIn.token.accessToken, 5_000,
          '.account.dat to hold the token');
      });
    } finally {
      await new Promise((resolve) => blocker.close(resolve));
    }
  });
}

test('abandoned sign-ins make way: after ten, one completes; four started in turn each complete; an ended one does not', { timeout: 60_000 }, async () => {
  for (const port of [8000, 8001, 8002, 8003]) assert.ok(await portIsFree(port), `port ${port} ${sharedPorts}`);
  const app = await startApp({ env });  // the consent page is never loaded: the provider is not asked
  try {
    await recordRedirects(app.driver);
    const abandoned = [];
    for (let i = 0; i < 10; i++) abandoned.push(await beginSignIn(app.driver));
    assert.deepEqual(abandoned.map((a) => a.port), [8000, 8001, 8002, 8003, 8000, 8001, 8002, 8003, 8000, 8001]);
    const real = await beginSignIn(app.driver);
    assert.equal(await browserRedirect(real.port, real.state, 'code-real'), null);
    await eventually(async () => (await redirectCodes(app.driver)).length === 1, 5_000, 'the redirect taken');
    assert.deepEqual(await redirectCodes(app.driver), ['code-real']);
    await eventually(() => portIsFree(real.port), 5_000, 'the listener to free its port');

    // Four attempts side by side on 8003, 8000, 8001 and 8002 (8002 was just freed); the listener on 8003 was
    // the oldest still waiting, and the first of them makes it end.
    const four = [];
    for (let i = 0; i < 4; i++) four.push(await beginSignIn(app.driver));
    assert.deepEqual(four.map((a) => a.port).sort(), [8000, 8001, 8002, 8003]);
    for (const attempt of four.reverse()) {
      assert.equal(await browserRedirect(attempt.port, attempt.state, `code-${attempt.port}`), null);
      await eventually(() => portIsFree(attempt.port), 5_000, `the listener on ${attempt.port} to end`);
    }
    await eventually(async () => (await redirectCodes(app.driver)).length === 5, 5_000, 'the four redirects taken');
    assert.deepEqual(await redirectCodes(app.driver), ['code-real', ...four.map((a) => `code-${a.port}`)]);

    // An abandoned attempt's redirect reaches the listener that took its port: it is ignored there.
    const late = await beginSignIn(app.driver);
    const ended = abandoned.filter((a) => a.port === late.port).at(-1);
    assert.equal(await browserRedirect(late.port, ended.state, 'code-late'), null);
    await eventually(() => app.output().includes('the redirect is ignored'), 5_000, 'the late redirect ignored');
    assert.equal((await redirectCodes(app.driver)).length, 5);
    assert.equal(await portIsFree(late.port), false, 'the listener still waits for its own redirect');
  } finally {
    await app.stop();
  }
});

test('bursts of 100 connections at once: every request among them is answered and none is reset', { timeout: 60_000 }, async () => {
  assert.ok(await portIsFree(8000), `port 8000 ${sharedPorts}`);
  const app = await startApp({ env });
  try {
    const { port } = await beginSignIn(app.driver);
    const kinds = [
      { kind: 'plain', request: `GET / HTTP/1.1\r\nHost: localhost:${port}\r\n\r\n` },
      { kind: 'garbage', request: '\x16\x03\x01 garbage \xff\xfe' },
      { kind: 'empty', request: '' },
    ];
    const counts = { plain: 0, answered: 0, reset: 0 };
    for (let burst = 0; burst < 10; burst++) {
      const results = await Promise.all(Array.from({ length: 100 }, (_, i) => {
        const { kind, request } = kinds[i % 3];
        return exchange(port, request, 30_000, { end: !request }).then((result) => ({ kind, ...result }));
      }));
      for (const result of results) {
        if (result.kind === 'plain') counts.plain++;
        if (result.kind === 'plain' && result.reply?.startsWith('HTTP/1.1 200 OK\r\n')) counts.answered++;
        if (result.error) counts.reset++;
      }
    }
    assert.deepEqual(counts, { plain: 340, answered: 340, reset: 0 });
    await exchange(port, 'GET /exit HTTP/1.1\r\n\r\n');
    await eventually(() => portIsFree(port), 5_000, 'the listener to end');
  } finally {
    await app.stop();
  }
});

// Local processes that flood the listener, each kind as several processes (flood.mjs).
const floodScript = fileURLToPath(new URL('../signin/flood.mjs', import.meta.url));
const floods = [
  { kind: 'churning', processes: 8 },
  { kind: 'holding', processes: 2 },
  { kind: 'forging', processes: 4 },
  { kind: 'never-reading', processes: 4 },
];

test('the browser\'s redirect completes the sign-in while local processes flood the listener', { timeout: 240_000 }, async (t) => {
  for (const port of [8000, 8001, 8002, 8003]) assert.ok(await portIsFree(port), `port ${port} ${sharedPorts}`);
  const app = await startApp({ env });
  await recordRedirects(app.driver);
  const tries = 3;
  const table = [];
  try {
    for (const { kind, processes } of floods) {
      let completed = 0;
      const failures = [];
      for (let i = 0; i < tries; i++) {
        const { port, state } = await beginSignIn(app.driver);
        const flooders = Array.from({ length: processes }, () => spawn(process.execPath,
          [floodScript, kind, String(port)], { stdio: 'ignore' }));
        try {
          await new Promise((resolve) => setTimeout(resolve, 1_500));
          const code = `code-${kind}-${i}`;
          const failure = await browserRedirect(port, state, code, 60_000);
          const taken = failure === null && await eventually(async () => (await redirectCodes(app.driver)).includes(code),
            10_000, 'the redirect taken').then(() => true, () => false);
          if (taken) completed++;
          else failures.push(failure ?? 'not taken');
        } finally {
          for (const flooder of flooders) flooder.kill('SIGKILL');
        }
        // A listener that did not take its redirect is ended, so that every try starts on a free port.
        await exchange(port, 'GET /exit HTTP/1.1\r\n\r\n');
        await eventually(() => portIsFree(port), 10_000, `the listener on ${port} to end`);
      }
      table.push(`${kind} (${processes} processes): ${completed}/${tries} completed${failures.length ? `; ${failures.join(', ')}` : ''}`);
    }
  } finally {
    await app.stop();
  }
  t.diagnostic(table.join('\n'));
  for (const row of table) assert.match(row, new RegExp(`: ${tries}/${tries} completed`), table.join('\n'));
});

test('no token, code, state, verifier or client secret appears in clear in the whole log', () => {
  const secrets = provider.secrets();
  const kinds = new Set(secrets.map(([kind]) => kind));
  for (const kind of ['client secret', 'authorization code', 'state', 'code verifier', 'access token', 'refresh token']) {
    assert.ok(kinds.has(kind), `the sign-ins produced a ${kind} to look for`);
  }
  const parts = log.all();
  const everything = parts.map((p) => p.text).join('\n');
  // The log holds the sign-in's lines (with their secrets shown redacted), so the search below means something.
  for (const line of ['Received URL: ', 'Exchange code with token: Some(', 'Get profile with token: ', 'OAuth response: ']) {
    assert.ok(everything.includes(line), `the log has a line with "${line}"`);
  }
  assert.ok(parts.some((p) => p.where.endsWith('Quorvane.log') && p.text.includes('Exchange code with token')),
    'the log file was read');
  assert.deepEqual(secretsInClear(parts, secrets), []);
});

const logFile = (dirs) => path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app', 'logs', 'Quorvane.log');
const readLog = (dirs) => (existsSync(logFile(dirs)) ? readFileSync(logFile(dirs), 'utf8') : '');
const linesWith = (text, marker) => text.split('\n').filter((line) => line.includes(marker));
// What a line holds once the level's own colour codes are taken out: no other control character may remain.
const withoutLevelColours = (line) => line.replace(/^(\[[^\]]*\]\[[^\]]*\]\[)\x1b\[\d\dm([A-Z]+)\x1b\[0m\]/, '$1$2]');
const controls = /[\x00-\x08\x0a-\x1f\x7f-\x9f]/;

// A local process can send the listener any query: each record it logs stays one line, control characters visible.
test('a redirect whose query carries line breaks and escape sequences makes one visible line per record', async () => {
  assert.ok(await portIsFree(8000), `port 8000 ${sharedPorts}`);
  const app = await startApp({ env });  // the consent page is never loaded: the provider is not asked
  try {
    const started = await invoke(app.driver, 'start_server');
    assert.equal(started.ok, true, JSON.stringify(started));
    const port = started.value;
    // The query is logged pair by pair once the report carries the state of the sign-in on the listener's port.
    const consent = await invoke(app.driver, 'get_consent_url', { redirectUri: `http://localhost:${port}` });
    assert.equal(consent.ok, true, JSON.stringify(consent));
    const state = new URL(consent.value).searchParams.get('state');
    const marker = `redirect-${Date.now()}`;
    const forged = `${marker}\n[2026-01-18][09:15:02][\x1b[31mERROR\x1b[0m][brenlo_lib::setup] forged\r\x1b]0;title\x07`;
    const url = `http://localhost:${port}/?state=${state}&note=${encodeURIComponent(forged)}&code=x`;
    // As the completion page's script reports the address it was sent to.
    await sendForgedRedirect(port, url);
    // The handler logs the address and each decoded pair; the query lacks fields of a real redirect, so the
    // listener then gives up and frees its port.
    await eventually(() => app.output().includes('Failed to read the redirect query'), 5_000, 'the redirect read');
    await eventually(() => portIsFree(port), 5_000, 'the listener to free its port');

    // The address as received (percent-encoded) and the decoded pair, whose text tries to forge a record.
    const decoded = `[brenlo_lib::setup::command_start_server] note = ${marker}\\n[2026-01-18][09:15:02]`
      + '[\\u{1b}[31mERROR\\u{1b}[0m][brenlo_lib::setup] forged\\r\\u{1b}]0;title\\u{7}';
    const stdout = linesWith(app.output(), marker);
    const file = linesWith(readLog(app.dirs), marker);
    assert.equal(stdout.length, 4, stdout.join('\n'));
    assert.equal(file.length, 2, file.join('\n'));
    assert.equal(stdout.filter((line) => line.endsWith(decoded)).length, 2, stdout.join('\n'));
    assert.equal(file.filter((line) => line.endsWith(decoded)).length, 1, file.join('\n'));
    for (const line of [...stdout, ...file]) assert.doesNotMatch(withoutLevelColours(line), controls);
  } finally {
    await app.stop();
  }
});
