// A handle on one of the host's key-value store files, opened by its bare name.
import { invoke } from "./core";

export class Store {
  private resourceId: Promise<number> | undefined;

  constructor(readonly path: string) {}

  /** The store's value for `key`, or undefined when the key is not present. */
  async get<T>(key: string): Promise<T | undefined> {
    const rid = await this.load();
    const [value, present] = await invoke<[T, boolean]>("plugin:store|get", { rid, key });
    return present ? value : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    const rid = await this.load();
    await invoke("plugin:store|set", { rid, key, value });
  }

  /** Removes `key`; resolves with whether it was present. */
  async delete(key: string): Promise<boolean> {
    const rid = await this.load();
    return invoke<boolean>("plugin:store|delete", { rid, key });
  }

  // The first use opens the store with the host; a failed open is tried again on the next use.
  private load(): Promise<number> {
    if (!this.resourceId) {
      this.resourceId = invoke<number>("plugin:store|load", { path: this.path });
      this.resourceId.catch(() => {
        this.resourceId = undefined;
      });
    }
    return this.resourceId;
  }
}
