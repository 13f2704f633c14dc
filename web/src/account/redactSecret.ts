// Secrets in the page's log lines are shown as the host shows them: the first four characters (only when
// the secret is long enough that they give little away) and the length, e.g. "ya29…(183 chars)".

const shownCharacters = 4;
const shortestShown = 12;

/** The keys whose values are credentials, or would let someone finish another's sign-in. */
const secretKeys: ReadonlySet<string> = new Set([
  "code",
  "state",
  "access_token",
  "refresh_token",
  "id_token",
  "code_verifier",
]);

export function redactSecret(secret: string): string {
  const characters = Array.from(secret);
  const shown = characters.length >= shortestShown ? characters.slice(0, shownCharacters).join("") : "";
  return `${shown}…(${characters.length} chars)`;
}

/** A copy of a JSON value in which every text under a secret key, at any depth, is redacted. */
export function redactSecrets(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(redactSecrets);
  if (typeof value !== "object" || value === null) return value;
  const copy: Record<string, unknown> = {};
  for (const [key, member] of Object.entries(value)) {
    copy[key] = secretKeys.has(key) && typeof member === "string" ? redactSecret(member) : redactSecrets(member);
  }
  return copy;
}

function formDecode(text: string): string {
  try {
    return decodeURIComponent(text.replace(/\+/g, " "));
  } catch {
    return text;
  }
}

// Redacts the values of secret keys in "key=value&key=value" text.
function redactPairs(pairs: string): string {
  return pairs
    .split("&")
    .map((pair) => {
      const equals = pair.indexOf("=");
      if (equals < 0 || !secretKeys.has(formDecode(pair.slice(0, equals)))) return pair;
      return pair.slice(0, equals + 1) + redactSecret(formDecode(pair.slice(equals + 1)));
    })
    .join("&");
}

/** The URL with the values of secret keys in its query and fragment redacted; the rest unchanged. */
export function redactUrlSecrets(url: string): string {
  const hash = url.indexOf("#");
  const beforeFragment = hash < 0 ? url : url.slice(0, hash);
  const question = beforeFragment.indexOf("?");
  let out = question < 0 ? beforeFragment : beforeFragment.slice(0, question + 1) + redactPairs(beforeFragment.slice(question + 1));
  if (hash >= 0) out += "#" + redactPairs(url.slice(hash + 1));
  return out;
}
