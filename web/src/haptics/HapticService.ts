// Haptic feedback on taps through the host's haptics plug-in. No call can fail an action: a call that
// cannot be made is written to the console and otherwise ignored; a refusal of the host is ignored.
import {
  impactFeedback,
  notificationFeedback,
  selectionFeedback,
  vibrate as vibrateCommand,
  type HapticResult,
  type ImpactStyle,
  type NotificationType,
} from "../bridge/haptics";

// What each operation that sends a command writes to the console when the command cannot be sent.
const unavailableTexts = {
  selection: "Selection haptic feedback not available:",
  light: "Light haptic feedback not available:",
  medium: "Medium haptic feedback not available:",
  heavy: "Heavy haptic feedback not available:",
  success: "Success haptic feedback not available:",
  warning: "Warning haptic feedback not available:",
  error: "Error haptic feedback not available:",
  vibrate: "Vibration haptic feedback not available:",
} as const;

export class HapticService {
  static isEnabled = true;

  private constructor() {}

  static setEnabled(enabled: boolean): void {
    HapticService.isEnabled = enabled;
  }

  static getEnabled(): boolean {
    return HapticService.isEnabled;
  }

  static selection = (): Promise<void> => HapticService.feedback(unavailableTexts.selection, selectionFeedback);

  static light = (): Promise<void> => HapticService.impact("light");
  static medium = (): Promise<void> => HapticService.impact("medium");
  static heavy = (): Promise<void> => HapticService.impact("heavy");

  static success = (): Promise<void> => HapticService.notification("success");
  static warning = (): Promise<void> => HapticService.notification("warning");
  static error = (): Promise<void> => HapticService.notification("error");

  static vibrate = (duration = 200): Promise<void> =>
    HapticService.feedback(unavailableTexts.vibrate, () => vibrateCommand(duration));

  // Named for the tap they answer.
  static buttonPress = (): Promise<void> => HapticService.light();
  static cardTap = (): Promise<void> => HapticService.selection();
  static toggle = (): Promise<void> => HapticService.medium();
  static navigation = (): Promise<void> => HapticService.selection();

  private static impact(style: ImpactStyle): Promise<void> {
    return HapticService.feedback(unavailableTexts[style], () => impactFeedback(style));
  }

  private static notification(type: NotificationType): Promise<void> {
    return HapticService.feedback(unavailableTexts[type], () => notificationFeedback(type));
  }

  private static async feedback(unavailable: string, send: () => Promise<HapticResult>): Promise<void> {
    if (!HapticService.isEnabled) return;
    try {
      await send();
    } catch (error) {
      console.log(unavailable, error);
    }
  }
}

/** The operations the page's components call. */
export const haptics = {
  selection: () => HapticService.selection(),
  light: () => HapticService.light(),
  medium: () => HapticService.medium(),
  heavy: () => HapticService.heavy(),
  success: () => HapticService.success(),
  warning: () => HapticService.warning(),
  error: () => HapticService.error(),
  vibrate: (duration?: number) => HapticService.vibrate(duration),
  buttonPress: () => HapticService.buttonPress(),
  cardTap: () => HapticService.cardTap(),
  toggle: () => HapticService.toggle(),
  navigation: () => HapticService.navigation(),
};
