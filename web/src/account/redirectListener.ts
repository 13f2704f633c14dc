// The page's one registration for the host's redirect event "oauth_redirect_uri". It outlives the mounts
// of the profile page, and each renewal replaces it, so that every redirect is exchanged exactly once.
import { invoke } from "../bridge/core";
import { listen, type HostEvent, type Unlisten } from "../bridge/event";
import * as log from "../bridge/log";
import { errorJson, errorText, type OauthRedirect, type TokenResponse } from "./records";
import { redactSecrets } from "./redactSecret";

export type CompleteSignIn = (provider: string, accessToken: string) => Promise<void>;

/** Exchanges the redirect's code for tokens and completes the sign-in without waiting for it. */
export async function exchangeRedirect(redirect: OauthRedirect, onLoggedIn: CompleteSignIn): Promise<void> {
  log.debug(`Received OAuth redirect event: ${JSON.stringify(redactSecrets(redirect))}`);
  let token: TokenResponse;
  try {
    token = await invoke<TokenResponse>("get_token", { oauthRedirect: redirect });
  } catch (error) {
    log.error(`Error processing OAuth response: ${errorJson(error)}`);
    return;
  }
  log.debug(`OAuth response: ${JSON.stringify(redactSecrets(token))}`);
  void onLoggedIn("google", token.access_token);
}

let removeHeld: Unlisten | undefined;
let latestRenewal = 0;

/**
 * Replaces the held registration with a new one whose events complete the sign-in with `onLoggedIn`. A
 * registration that the host confirms only after a newer renewal began is removed at once.
 */
export async function renewRedirectListener(onLoggedIn: CompleteSignIn): Promise<void> {
  const renewal = ++latestRenewal;
  const previous = removeHeld;
  removeHeld = undefined;
  if (previous) previous().catch(() => {});
  let remove: Unlisten;
  try {
    remove = await listen<OauthRedirect>("oauth_redirect_uri", (event: HostEvent<OauthRedirect>) => {
      void exchangeRedirect(event.payload, onLoggedIn);
    });
  } catch (error) {
    log.error(`Error listening OAuth event: ${errorText(error)}`);
    return;
  }
  if (renewal === latestRenewal) removeHeld = remove;
  else remove().catch(() => {});
}
