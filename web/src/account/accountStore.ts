// The access token kept between runs in ".account.dat". Every operation opens its own handle; the store
// plug-in answers each with the one open store and saves changes by itself.
import { Store } from "../bridge/store";

const accountFile = ".account.dat";
const tokenKey = "access_token";

/** The stored token, or undefined when none is stored. */
export function readStoredToken(): Promise<unknown> {
  return new Store(accountFile).get(tokenKey);
}

/** Stores the token without waiting; a failure changes nothing on screen. */
export function storeToken(token: string): void {
  new Store(accountFile).set(tokenKey, token).catch(() => {});
}

/** Deletes the stored token without waiting; a failure changes nothing on screen. */
export function deleteStoredToken(): void {
  new Store(accountFile).delete(tokenKey).catch(() => {});
}
