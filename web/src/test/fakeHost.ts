// A stand-in for the host's injected bridge, for page tests: records every call and answers through
// per-command responders (a thrown value becomes the call's error value).
import type { HostBridge, InvokeArgs } from "../bridge/core";

export interface HostCall {
  cmd: string;
  args: InvokeArgs | undefined;
}

type Responder = (args: InvokeArgs | undefined) => unknown;

export class FakeHost implements HostBridge {
  readonly calls: HostCall[] = [];
  readonly callbacks = new Map<number, (data: unknown) => void>();
  private readonly responders = new Map<string, Responder>();
  private nextCallbackId = 1;

  /** Answers `cmd` with what `responder` returns (awaited), or fails it with what the responder throws. */
  on(cmd: string, responder: Responder): this {
    this.responders.set(cmd, responder);
    return this;
  }

  invoke(cmd: string, args?: InvokeArgs): Promise<unknown> {
    this.calls.push({ cmd, args });
    const responder = this.responders.get(cmd);
    if (!responder) return Promise.resolve(null);
    try {
      return Promise.resolve(responder(args));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  transformCallback(callback: (data: unknown) => void): number {
    const id = this.nextCallbackId++;
    this.callbacks.set(id, callback);
    return id;
  }

  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }

  commands(): string[] {
    return this.calls.map((call) => call.cmd);
  }
}

/** Puts a fresh fake bridge on the window; `removeFakeHost` takes it away again. */
export function installFakeHost(): FakeHost {
  const host = new FakeHost();
  window.__QUORVANE__ = host;
  return host;
}

export function removeFakeHost(): void {
  delete window.__QUORVANE__;
}
