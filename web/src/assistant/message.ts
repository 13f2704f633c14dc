// One entry of the assistant conversation and how its time is shown.

export type Sender = "user" | "assistant";

export interface Message {
  /** Decimal milliseconds since the Unix epoch at creation (plus one for a reply); the greeting's is "1". */
  id: string;
  /** As shown: may hold line feeds and "**" bold pairs. */
  text: string;
  sender: Sender;
  timestamp: Date;
}

/** The local time of day, hour and minute as two digits each, in the web view's own locale; no seconds. */
export function formatMessageTime(timestamp: Date): string {
  return timestamp.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit" });
}
