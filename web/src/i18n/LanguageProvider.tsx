import { createContext, useContext, useState, type ReactNode } from "react";
import { translations, type Lang, type Translation } from "./translations";

export interface LanguageContextValue {
  lang: Lang;
  setLang: (lang: Lang) => void;
  t: Translation;
}

const LanguageContext = createContext<LanguageContextValue | undefined>(undefined);

// Holds the language in use (Indonesian from the start) and hands its text table to the page.
export function LanguageProvider({ children }: { children?: ReactNode }) {
  const [lang, setLang] = useState<Lang>("id");
  const value: LanguageContextValue = { lang, setLang, t: translations[lang] };
  return <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>;
}

export function useLang(): LanguageContextValue {
  const value = useContext(LanguageContext);
  if (value === undefined) throw new Error("useLang must be used within a LanguageProvider");
  return value;
}
