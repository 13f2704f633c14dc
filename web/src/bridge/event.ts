// Host events: a page handler registered with the host's event plug-in, and its removal.
import { hostBridge, invoke } from "./core";

export interface HostEvent<T> {
  event: string;
  /** The registration id that "plugin:event|listen" answered. */
  id: number;
  payload: T;
}

export type Unlisten = () => Promise<void>;

/**
 * Registers `handler` for every event named `event` from any source. Resolves with the removal operation,
 * which unregisters it with the host.
 */
export async function listen<T>(event: string, handler: (event: HostEvent<T>) => void): Promise<Unlisten> {
  const bridge = hostBridge();
  const handlerId = bridge.transformCallback((data) => handler(data as HostEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", {
      event,
      target: { kind: "Any" },
      handler: handlerId,
    });
  } catch (error) {
    bridge.unregisterCallback(handlerId);
    throw error;
  }
  return async () => {
    const removal = invoke<void>("plugin:event|unlisten", { event, eventId });
    bridge.unregisterCallback(handlerId);
    await removal;
  };
}
