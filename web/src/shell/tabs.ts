import { Briefcase, MessageCircle, User, type LucideIcon } from "lucide-react";
import type { TranslationKey } from "../i18n/translations";

export interface Tab {
  path: string;
  labelKey: TranslationKey;
  icon: LucideIcon;
}

/** The bottom bar's tabs, in display order. */
export const tabs: readonly Tab[] = [
  { path: "/", labelKey: "jobs", icon: Briefcase },
  { path: "/whats-for", labelKey: "askAI", icon: MessageCircle },
  { path: "/profile", labelKey: "profile", icon: User },
];
