// The page's side of the host's command bridge: one call in, one reply (or error value) out.

export type InvokeArgs = Record<string, unknown> | Uint8Array;

/** What the host's injected script defines on the window before any page script runs. */
export interface HostBridge {
  invoke(cmd: string, args?: InvokeArgs): Promise<unknown>;
  transformCallback(callback: (data: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
}

declare global {
  interface Window {
    __QUORVANE__?: HostBridge;
  }
}

export const missingBridgeMessage = "The host's command bridge (window.__QUORVANE__) is not available";

/** The host's bridge; throws when the page runs outside the app. */
export function hostBridge(): HostBridge {
  const bridge = typeof window === "undefined" ? undefined : window.__QUORVANE__;
  if (!bridge) throw new Error(missingBridgeMessage);
  return bridge;
}

/**
 * Sends one command with its argument object. Resolves with the reply value and rejects with the host's
 * error value (a text or an object), or with an Error when there is no bridge.
 */
export async function invoke<T = unknown>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  return (await hostBridge().invoke(cmd, args)) as T;
}
