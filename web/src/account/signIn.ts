// The first half of a sign-in: the host's loopback listener, the provider's consent page for its address,
// opened in the system browser. The second half starts with the host's redirect event (redirectListener).
import { invoke } from "../bridge/core";
import * as log from "../bridge/log";
import { openUrl } from "../bridge/opener";
import { errorText } from "./records";
import { redactUrlSecrets } from "./redactSecret";

/** Starts a sign-in with `provider` ("google"). Never fails: a failure is logged and nothing changes on screen. */
export async function signIn(provider: string): Promise<void> {
  try {
    const port = await invoke<number>("start_server");
    log.debug(`OAuth server started on port ${port}`);
    const redirectUri = `http://localhost:${port}`;
    if (provider === "google") {
      const url = await invoke<string>("get_consent_url", { redirectUri });
      // The consent URL carries the sign-in's state, which stays out of the log.
      log.debug(`Google OAuth URL: ${redactUrlSecrets(url)}`);
      await openUrl(url);
    }
  } catch (error) {
    log.error(`Error: ${errorText(error)}`);
  }
}
