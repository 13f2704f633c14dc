// Renders page components the way the shell does, in the language of choice.
import { act, render, screen } from "@testing-library/react";
import { useEffect, type ReactNode } from "react";
import { MemoryRouter } from "react-router-dom";
import { LanguageProvider, useLang } from "../i18n/LanguageProvider";
import type { Lang } from "../i18n/translations";
import { App } from "../shell/App";
import type { FakeHost } from "./fakeHost";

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

/**
 * Renders the whole app on a host without a stored sign-in, lets the account start-up check finish (the routes
 * replace the loading view) and forgets the calls that check made, so that a test sees only its own.
 */
export async function renderApp(host: FakeHost, lang: Lang = "id", path = "/") {
  host
    .on("plugin:store|load", () => 1)
    .on("plugin:store|get", () => [null, false])
    .on("get_profile", () => {
      throw "invalid args `accessToken` for command `get_profile`: command get_profile missing required key accessToken";
    });
  const result = renderInLanguage(<App />, lang, path);
  for (let round = 0; round < 20 && screen.queryByText("Loading..."); round++) {
    await act(async () => {
      await Promise.resolve();
    });
  }
  if (screen.queryByText("Loading...")) throw new Error("the account start-up check did not finish");
  host.calls.length = 0;
  return result;
}
