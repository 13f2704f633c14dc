// Haptic feedback on taps through the host's haptics plug-in. No call can fail an action: a call that
// cannot be made is written to the console and otherwise ignored; a refusal of the host is ignored.
import {
  impactFeedback,
  notificationFeedback,
  selectionFeedback,
  vibrate as vibrateCommand,
  type HapticResult,
} from "../bridge/haptics";

export class HapticService {
  static isEnabled = true;

  private constructor() {}

  static setEnabled(enabled: boolean): void {
    HapticService.isEnabled = enabled;
  }

  static getEnabled(): boolean {
    return HapticService.isEnabled;
  }

  static selection(): Promise<void> {
    return HapticService.feedback("Selection haptic feedback not available:", selectionFeedback);
  }

  static light(): Promise<void> {
    return HapticService.feedback("Light haptic feedback not available:", () => impactFeedback("light"));
  }

  static medium(): Promise<void> {
    return HapticService.feedback("Medium haptic feedback not available:", () => impactFeedback("medium"));
  }

  static heavy(): Promise<void> {
    return HapticService.feedback("Heavy haptic feedback not available:", () => impactFeedback("heavy"));
  }

  static success(): Promise<void> {
    return HapticService.feedback("Success haptic feedback not available:", () => notificationFeedback("success"));
  }

  static warning(): Promise<void> {
    return HapticService.feedback("Warning haptic feedback not available:", () => notificationFeedback("warning"));
  }

  static error(): Promise<void> {
    return HapticService.feedback("Error haptic feedback not available:", () => notificationFeedback("error"));
  }

  static vibrate(duration = 200): Promise<void> {
    return HapticService.feedback("Vibration haptic feedback not available:", () => vibrateCommand(duration));
  }

  static buttonPress(): Promise<void> {
    return HapticService.light();
  }

  static cardTap(): Promise<void> {
    return HapticService.selection();
  }

  static toggle(): Promise<void> {
    return HapticService.medium();
  }

  static navigation(): Promise<void> {
    return HapticService.selection();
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
