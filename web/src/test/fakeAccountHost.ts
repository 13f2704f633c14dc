// For the account tests: a fake host that keeps ".account.dat" in memory, answers the event plug-in as the
// host does (a registration stays until it is removed; an event reaches every registered page callback),
// and answers "get_profile" like the host's argument check plus a list of accepted tokens.
import { installFakeHost, type FakeHost } from "./fakeHost";
import type { UserInfo } from "../account/records";

export const missingTokenError =
  "invalid args `accessToken` for command `get_profile`: command get_profile missing required key accessToken";
export const offlineError = {
  error_code: 2,
  message: "No internet connection. Please check your network settings and try again.",
};
export const refusedError = { error_code: 1, message: "Parse error." };

export const budi: UserInfo = {
  id: "1087",
  email: "budi@example.com",
  verified_email: true,
  name: "Budi Santoso",
  given_name: "Budi",
  family_name: "Santoso",
  picture: "https://example.com/budi.png",
};

export interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

export function deferred<T = void>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

export interface AccountHost {
  host: FakeHost;
  /** The contents of ".account.dat". */
  file: Map<string, unknown>;
  /** Registration id → page callback id, for the host's live registrations. */
  registrations: Map<number, number>;
  /** Tokens whose profile "get_profile" answers. */
  profiles: Map<string, UserInfo>;
  /** When set, replies to "plugin:event|listen" wait for it (the registration itself is made at once). */
  listenGate?: Promise<void>;
  /** Delivers an event to every live registration, as the host does. */
  emit(event: string, payload: unknown): void;
  /** The calls without log lines and haptics. */
  commands(): string[];
  /** The messages of the log lines, with their levels. */
  logLines(): { level: number; message: string }[];
}

export function installAccountHost(): AccountHost {
  const host = installFakeHost();
  let nextEventId = 1;
  const account: AccountHost = {
    host,
    file: new Map(),
    registrations: new Map(),
    profiles: new Map(),
    emit(event, payload) {
      for (const [id, callbackId] of [...account.registrations]) {
        host.callbacks.get(callbackId)?.({ event, id, payload });
      }
    },
    commands() {
      return host.calls
        .map((call) => call.cmd)
        .filter((cmd) => cmd !== "plugin:log|log" && !cmd.startsWith("plugin:haptics|"));
    },
    logLines() {
      return host.calls
        .filter((call) => call.cmd === "plugin:log|log")
        .map((call) => {
          const { level, message } = call.args as { level: number; message: string };
          return { level, message };
        });
    },
  };
  host
    .on("plugin:store|load", () => 1)
    .on("plugin:store|get", (args) => {
      const { key } = args as { key: string };
      return [account.file.get(key) ?? null, account.file.has(key)];
    })
    .on("plugin:store|set", (args) => {
      const { key, value } = args as { key: string; value: unknown };
      account.file.set(key, value);
      return null;
    })
    .on("plugin:store|delete", (args) => account.file.delete((args as { key: string }).key))
    .on("plugin:event|listen", async (args) => {
      const id = nextEventId++;
      account.registrations.set(id, (args as { handler: number }).handler);
      await account.listenGate;
      return id;
    })
    .on("plugin:event|unlisten", (args) => {
      account.registrations.delete((args as { eventId: number }).eventId);
      return null;
    })
    .on("get_profile", (args) => {
      if (!args || !("accessToken" in args)) throw missingTokenError;
      const user = account.profiles.get((args as { accessToken: string }).accessToken);
      if (!user) throw refusedError;
      return user;
    });
  return account;
}
