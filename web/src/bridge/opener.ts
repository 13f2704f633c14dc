// Opens an address in the system's default handler through the host's opener plug-in.
import { invoke } from "./core";

export async function openUrl(url: string): Promise<void> {
  await invoke("plugin:opener|open_url", { url });
}
