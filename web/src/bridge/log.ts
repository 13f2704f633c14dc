// Log lines of the page, sent to the host's log plug-in with the caller's script location. Nobody waits
// for them, and a failed send is dropped.
import { invoke } from "./core";

export const LogLevel = { Trace: 1, Debug: 2, Info: 3, Warn: 4, Error: 5 } as const;
export type LogLevel = (typeof LogLevel)[keyof typeof LogLevel];

// One frame of a script engine's stack text, as "function@script:line:column". WebKit writes frames as
// "name@url:line:column" ("@url..." when unnamed); V8 writes "    at name (url:line:column)" or
// "    at url:line:column".
function frameLocation(frame: string): string | undefined {
  if (frame.trim() === "") return undefined;
  const v8 = /^\s*at (?:async )?(?:(.*?) \((.*)\)|(.*))$/.exec(frame);
  if (v8) {
    const name = v8[1] ?? "";
    const place = v8[2] ?? v8[3] ?? "";
    return `${name || "<anonymous>"}@${place}`;
  }
  const at = frame.indexOf("@");
  if (at >= 0) return `${frame.slice(0, at) || "<anonymous>"}@${frame.slice(at + 1)}`;
  if (/:\d+:\d+$/.test(frame)) return `<anonymous>@${frame}`;
  return undefined;
}

/**
 * The location of the frame `depth` calls below the one that made `stack` (0: that frame itself), or
 * undefined when the stack text has no such frame.
 */
export function stackLocation(stack: string | undefined, depth: number): string | undefined {
  if (!stack) return undefined;
  const frames = stack
    .split("\n")
    .map(frameLocation)
    .filter((location) => location !== undefined);
  return frames[depth];
}

function send(level: LogLevel, message: string, stack: string | undefined): void {
  const location = stackLocation(stack, 1);
  const args: Record<string, unknown> = { level, message };
  if (location !== undefined) args.location = location;
  invoke("plugin:log|log", args).catch(() => {});
}

// Each level captures the stack itself, so that the frame below it is the caller's.
export function trace(message: string): void {
  send(LogLevel.Trace, message, new Error().stack);
}

export function debug(message: string): void {
  send(LogLevel.Debug, message, new Error().stack);
}

export function info(message: string): void {
  send(LogLevel.Info, message, new Error().stack);
}

export function warn(message: string): void {
  send(LogLevel.Warn, message, new Error().stack);
}

export function error(message: string): void {
  send(LogLevel.Error, message, new Error().stack);
}
