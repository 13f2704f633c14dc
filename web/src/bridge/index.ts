// The page's bindings to the host: commands, events and the plug-ins the page uses.
export { invoke, hostBridge, type HostBridge, type InvokeArgs } from "./core";
export { listen, type HostEvent, type Unlisten } from "./event";
export { Store } from "./store";
export { openUrl } from "./opener";
export * as log from "./log";
export * as hapticsPlugin from "./haptics";
export type { HapticResult, ImpactStyle, NotificationType } from "./haptics";
