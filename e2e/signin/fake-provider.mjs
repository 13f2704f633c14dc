// A fake Google sign-in provider over TLS on 127.0.0.1: the connectivity probe, the consent page, the token
// endpoint and the user-information endpoint, strict about what a real provider checks (client, single-use
// code, redirect address, PKCE S256 verifier, bearer token). It records every request and every secret it
// issued or received, so that a test can look for them.
import { createHash, randomBytes } from 'node:crypto';
import https from 'node:https';

export const fakeUser = {
  id: '108312458377261905432',
  email: 'ratna.wijaya@example.test',
  verified_email: true,
  name: 'Ratna Wijaya',
  given_name: 'Ratna',
  family_name: 'Wijaya',
  picture: 'https://example.test/avatar/ratna.png',
};

const bodyLimit = 64 * 1024;

function randomText(bytes) {
  return randomBytes(bytes).toString('base64url');
}

export function s256(verifier) {
  return createHash('sha256').update(verifier, 'ascii').digest('base64url');
}

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function readBody(request) {
  return new Promise((resolve, reject) => {
    let body = '';
    request.setEncoding('utf8');
    request.on('data', (chunk) => {
      body += chunk;
      if (body.length > bodyLimit) reject(new Error('body too large'));
    });
    request.on('end', () => resolve(body));
    request.on('error', reject);
  });
}

// Starts the provider. `clientId` and `clientSecret` are the only client it knows. Resolves with
// {origin, settingsEnv(caFile), requests, secrets(), authorizations, tokenRequests, close()}.
export async function startFakeProvider({ cert, key, clientId, clientSecret }) {
  const requests = [];
  // code -> the authorization request it was issued for ({redirectUri, codeChallenge, state, used})
  const codes = new Map();
  const accessTokens = new Set();
  const refreshTokens = new Set();
  const receivedStates = new Set();
  const receivedVerifiers = new Set();
  const receivedCodes = new Set();
  let consentGate = null;  // while set, consent pages wait for it: the user is still reading them

  function answer(response, record, status, headers, body) {
    record.status = status;
    response.writeHead(status, { 'Cache-Control': 'no-store', ...headers });
    response.end(body);
  }
  function json(response, record, status, value) {
    answer(response, record, status, { 'Content-Type': 'application/json; charset=utf-8' }, JSON.stringify(value));
  }
  // The provider's own error form (RFC 6749 5.2); the app reads it as a parse error, as intended.
  function oauthError(response, record, status, error, description) {
    record.refusal = `${error}: ${description}`;
    json(response, record, status, { error, error_description: description });
  }

  async function authorize(url, response, record) {
    if (consentGate) await consentGate;
    const q = url.searchParams;
    const missing = ['client_id', 'redirect_uri', 'scope', 'response_type', 'access_type', 'state',
      'code_challenge', 'code_challenge_method'].filter((name) => !q.get(name));
    if (q.get('state')) receivedStates.add(q.get('state'));
    let problem;
    if (missing.length) problem = `missing ${missing.join(', ')}`;
    else if (q.get('client_id') !== clientId) problem = 'unknown client_id';
    else if (!/^http:\/\/(localhost|127\.0\.0\.1):\d+$/.test(q.get('redirect_uri'))) problem = 'redirect_uri is not a loopback address';
    else if (q.get('response_type') !== 'code') problem = 'response_type is not code';
    else if (q.get('scope') !== 'email profile') problem = 'scope is not "email profile"';
    else if (q.get('access_type') !== 'offline') problem = 'access_type is not offline';
    else if (q.get('code_challenge_method') !== 'S256') problem = 'code_challenge_method is not S256';
    else if (!/^[A-Za-z0-9_-]{43}$/.test(q.get('code_challenge'))) problem = 'code_challenge is not an S256 challenge';
    if (problem) {
      record.refusal = problem;
      answer(response, record, 400, { 'Content-Type': 'text/html; charset=utf-8' },
        `<!doctype html><title>Error</title><p>Invalid request: ${escapeHtml(problem)}</p>`);
      return;
    }
    const code = `4/0A${randomText(48)}`;
    codes.set(code, {
      redirectUri: q.get('redirect_uri'), codeChallenge: q.get('code_challenge'), state: q.get('state'), used: false,
    });
    const target = `${q.get('redirect_uri')}?state=${encodeURIComponent(q.get('state'))}`
      + `&code=${encodeURIComponent(code)}&scope=email%20profile&authuser=0&prompt=consent`;
    record.redirectTo = target;
    // The user "consents" at once: the page sends the browser on to the application's redirect address.
    answer(response, record, 200, { 'Content-Type': 'text/html; charset=utf-8' }, [
      '<!doctype html><html><head><meta charset="utf-8"><title>Sign in - Fake Accounts</title>',
      `<meta http-equiv="refresh" content="1;url=${escapeHtml(target)}">`,
      '</head><body><h1>Quorvane wants to access your account</h1>',
      `<p>${escapeHtml(fakeUser.email)}</p>`,
      `<script>location.replace(${JSON.stringify(target)});</script>`,
      '</body></html>',
    ].join('\n'));
  }

  async function token(request, response, record) {
    const text = await readBody(request);
    record.body = text;
    if (!/^application\/json\b/.test(request.headers['content-type'] ?? '')) {
      return oauthError(response, record, 400, 'invalid_request', 'the body is not JSON');
    }
    let body;
    try {
      body = JSON.parse(text);
    } catch {
      return oauthError(response, record, 400, 'invalid_request', 'the body is not valid JSON');
    }
    record.json = body;
    if (typeof body.code === 'string') receivedCodes.add(body.code);
    if (typeof body.code_verifier === 'string') receivedVerifiers.add(body.code_verifier);
    if (body.client_id !== clientId || body.client_secret !== clientSecret) {
      return oauthError(response, record, 401, 'invalid_client', 'unknown client or wrong secret');
    }
    if (body.grant_type !== 'authorization_code') {
      return oauthError(response, record, 400, 'unsupported_grant_type', 'grant_type is not authorization_code');
    }
    const issued = codes.get(body.code);
    if (!issued || issued.used) return oauthError(response, record, 400, 'invalid_grant', 'unknown or used code');
    issued.used = true;  // single use, whatever follows
    if (body.redirect_uri !== issued.redirectUri) {
      return oauthError(response, record, 400, 'invalid_grant', 'redirect_uri differs from the authorization request');
    }
    if (typeof body.code_verifier !== 'string' || !/^[A-Za-z0-9._~-]{43,128}$/.test(body.code_verifier)) {
      return oauthError(response, record, 400, 'invalid_grant', 'no valid code_verifier');
    }
    if (s256(body.code_verifier) !== issued.codeChallenge) {
      return oauthError(response, record, 400, 'invalid_grant', 'code_verifier does not match the challenge');
    }
    const accessToken = `ya29.${randomText(96)}`;
    const refreshToken = `1//0g${randomText(64)}`;
    accessTokens.add(accessToken);
    refreshTokens.add(refreshToken);
    record.accessToken = accessToken;
    json(response, record, 200, {
      access_token: accessToken,
      expires_in: 3599,
      refresh_token: refreshToken,
      scope: 'https://www.googleapis.com/auth/userinfo.email https://www.googleapis.com/auth/userinfo.profile openid',
      token_type: 'Bearer',
    });
  }

  function userinfo(request, response, record) {
    const authorization = request.headers.authorization ?? '';
    const match = /^Bearer (.+)$/.exec(authorization);
    if (!match || !accessTokens.has(match[1])) {
      record.refusal = 'no valid bearer token';
      return json(response, record, 401, {
        error: { code: 401, message: 'Request had invalid authentication credentials.', status: 'UNAUTHENTICATED' },
      });
    }
    record.bearer = match[1];
    json(response, record, 200, fakeUser);
  }

  async function handle(request, response) {
    const url = new URL(request.url, 'https://127.0.0.1');
    const record = {
      method: request.method, path: url.pathname, query: Object.fromEntries(url.searchParams),
      headers: { ...request.headers }, status: 0,
    };
    requests.push(record);
    try {
      if (request.method === 'GET' && url.pathname === '/') return answer(response, record, 204, {}, '');
      if (request.method === 'GET' && url.pathname === '/o/oauth2/auth') return await authorize(url, response, record);
      if (request.method === 'POST' && url.pathname === '/token') return await token(request, response, record);
      if (request.method === 'GET' && url.pathname === '/oauth2/v1/userinfo' && url.search === '?alt=json') {
        return userinfo(request, response, record);
      }
      answer(response, record, 404, { 'Content-Type': 'text/plain' }, 'not found');
    } catch (error) {
      record.refusal = String(error);
      if (!response.headersSent) answer(response, record, 500, { 'Content-Type': 'text/plain' }, 'server error');
      else response.destroy();
    }
  }

  const server = https.createServer({ cert, key }, (request, response) => { void handle(request, response); });
  server.keepAliveTimeout = 1_000;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `https://127.0.0.1:${server.address().port}`;

  return {
    origin,
    requests,
    // The app's settings pointed at this provider.
    settingsEnv: (caFile) => ({
      QUORVANE_OAUTH_CLIENT_ID: clientId,
      QUORVANE_OAUTH_CLIENT_SECRET: clientSecret,
      QUORVANE_OAUTH_AUTHORIZATION_URL: `${origin}/o/oauth2/auth`,
      QUORVANE_OAUTH_TOKEN_URL: `${origin}/token`,
      QUORVANE_OAUTH_USERINFO_URL: `${origin}/oauth2/v1/userinfo?alt=json`,
      QUORVANE_PROBE_URL: `${origin}/`,
      QUORVANE_CA_FILE: caFile,
    }),
    requestsTo: (path) => requests.filter((r) => r.path === path),
    // Holds every consent page until the returned function is called, as a user who has not yet consented.
    holdConsent() {
      let release;
      consentGate = new Promise((resolve) => { release = resolve; });
      return () => { consentGate = null; release(); };
    },
    // Every secret value this provider issued or received, named by kind.
    secrets() {
      const all = [['client secret', clientSecret]];
      for (const [code, issued] of codes) all.push(['authorization code', code], ['state', issued.state]);
      for (const value of receivedStates) all.push(['state', value]);
      for (const value of receivedCodes) all.push(['authorization code', value]);
      for (const value of receivedVerifiers) all.push(['code verifier', value]);
      for (const value of accessTokens) all.push(['access token', value]);
      for (const value of refreshTokens) all.push(['refresh token', value]);
      return all.filter(([, value]) => typeof value === 'string' && value.length > 0);
    },
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}
