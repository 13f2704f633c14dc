// Renders page components the way the shell does, in the language of choice.
import { render } from "@testing-library/react";
import { useEffect, type ReactNode } from "react";
import { MemoryRouter } from "react-router-dom";
import { LanguageProvider, useLang } from "../i18n/LanguageProvider";
import type { Lang } from "../i18n/translations";

function SwitchLanguage({ lang, children }: { lang: Lang; children: ReactNode }) {
  const { lang: current, setLang } = useLang();
  useEffect(() => setLang(lang), [lang, setLang]);
  return current === lang ? children : null;
}

// The router's current behaviour, stated so that it does not warn about the next major version.
const quietRouter = { v7_startTransition: false, v7_relativeSplatPath: false };

export function renderInLanguage(ui: ReactNode, lang: Lang = "id", path = "/") {
  return render(
    <LanguageProvider>
      <SwitchLanguage lang={lang}>
        <MemoryRouter initialEntries={[path]} future={quietRouter}>
          {ui}
        </MemoryRouter>
      </SwitchLanguage>
    </LanguageProvider>,
  );
}
