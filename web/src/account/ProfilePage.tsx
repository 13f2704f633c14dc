import { useLang } from "../i18n/LanguageProvider";

// Placeholder until the profile page lands.
export function ProfilePage() {
  const { t } = useLang();
  return <div className="space-y-6 pb-safe-bottom">{t.profile}</div>;
}
