import { useLang } from "../i18n/LanguageProvider";

// Placeholder until the assistant's chat page lands.
export function AssistantPage() {
  const { t } = useLang();
  return <div>{t.jobSearchAssistant}</div>;
}
