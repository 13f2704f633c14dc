import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, removeFakeHost } from "../test/fakeHost";
import { HapticService, haptics } from "./HapticService";

type Operation = keyof typeof haptics;

// Each operation of `haptics`, the command it sends, its argument object and its console text.
const table: [Operation, string, object, string][] = [
  ["selection", "plugin:haptics|selection_feedback", {}, "Selection haptic feedback not available:"],
  ["light", "plugin:haptics|impact_feedback", { style: "light" }, "Light haptic feedback not available:"],
  ["medium", "plugin:haptics|impact_feedback", { style: "medium" }, "Medium haptic feedback not available:"],
  ["heavy", "plugin:haptics|impact_feedback", { style: "heavy" }, "Heavy haptic feedback not available:"],
  ["success", "plugin:haptics|notification_feedback", { type: "success" }, "Success haptic feedback not available:"],
  ["warning", "plugin:haptics|notification_feedback", { type: "warning" }, "Warning haptic feedback not available:"],
  ["error", "plugin:haptics|notification_feedback", { type: "error" }, "Error haptic feedback not available:"],
  ["vibrate", "plugin:haptics|vibrate", { duration: 200 }, "Vibration haptic feedback not available:"],
  ["buttonPress", "plugin:haptics|impact_feedback", { style: "light" }, "Light haptic feedback not available:"],
  ["cardTap", "plugin:haptics|selection_feedback", {}, "Selection haptic feedback not available:"],
  ["toggle", "plugin:haptics|impact_feedback", { style: "medium" }, "Medium haptic feedback not available:"],
  ["navigation", "plugin:haptics|selection_feedback", {}, "Selection haptic feedback not available:"],
];

let consoleLog: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  consoleLog = vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  removeFakeHost();
  HapticService.setEnabled(true);
  consoleLog.mockRestore();
});

describe("haptics", () => {
  it("has the twelve operations", () => {
    expect(Object.keys(haptics)).toEqual(table.map(([operation]) => operation));
    expect(HapticService.getEnabled()).toBe(true);
  });

  it.each(table)("%s sends %s with %j", async (operation, cmd, args) => {
    const host = installFakeHost();
    await expect(haptics[operation]()).resolves.toBeUndefined();
    expect(host.calls).toEqual([{ cmd, args }]);
    expect(consoleLog).not.toHaveBeenCalled();
  });

  it("passes the vibration's duration on", async () => {
    const host = installFakeHost();
    await haptics.vibrate(35);
    expect(host.calls).toEqual([{ cmd: "plugin:haptics|vibrate", args: { duration: 35 } }]);
  });

  it.each(table)("%s ignores a refusal of the host silently", async (operation, cmd) => {
    installFakeHost().on(cmd, () => {
      throw "haptics are not supported on this device";
    });
    await expect(haptics[operation]()).resolves.toBeUndefined();
    expect(consoleLog).not.toHaveBeenCalled();
  });

  it.each(table)("%s without the bridge writes %4$s to the console", async (operation, _cmd, _args, text) => {
    await expect(haptics[operation]()).resolves.toBeUndefined();
    expect(consoleLog).toHaveBeenCalledTimes(1);
    expect(consoleLog.mock.calls[0][0]).toBe(text);
    expect(consoleLog.mock.calls[0][1]).toBeInstanceOf(Error);
  });

  it.each(table)("%s sends nothing while switched off", async (operation) => {
    const host = installFakeHost();
    HapticService.setEnabled(false);
    expect(HapticService.getEnabled()).toBe(false);
    await expect(haptics[operation]()).resolves.toBeUndefined();
    expect(host.calls).toEqual([]);
    removeFakeHost();
    await haptics[operation]();
    expect(consoleLog).not.toHaveBeenCalled();
  });
});
