// The haptics plug-in's four commands. A refusal or failure of the host comes back as a result record;
// only a missing bridge throws.
import { hostBridge, invoke, type InvokeArgs } from "./core";

export type HapticResult = { status: "ok"; data: unknown } | { status: "error"; error: unknown };
export type ImpactStyle = "light" | "medium" | "heavy";
export type NotificationType = "success" | "warning" | "error";

async function send(cmd: string, args: InvokeArgs): Promise<HapticResult> {
  hostBridge();
  try {
    return { status: "ok", data: await invoke(cmd, args) };
  } catch (error) {
    return { status: "error", error };
  }
}

export function selectionFeedback(): Promise<HapticResult> {
  return send("plugin:haptics|selection_feedback", {});
}

export function impactFeedback(style: ImpactStyle): Promise<HapticResult> {
  return send("plugin:haptics|impact_feedback", { style });
}

export function notificationFeedback(type: NotificationType): Promise<HapticResult> {
  return send("plugin:haptics|notification_feedback", { type });
}

export function vibrate(duration: number): Promise<HapticResult> {
  return send("plugin:haptics|vibrate", { duration });
}
