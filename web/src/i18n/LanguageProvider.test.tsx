import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { LanguageProvider, useLang } from "./LanguageProvider";

function Probe() {
  const { lang, setLang, t } = useLang();
  return (
    <button type="button" onClick={() => setLang(lang === "id" ? "en" : "id")}>
      {lang}:{t.jobs}
    </button>
  );
}

describe("useLang", () => {
  it("throws outside its provider", () => {
    const quiet = console.error;
    console.error = () => {};
    try {
      expect(() => render(<Probe />)).toThrow("useLang must be used within a LanguageProvider");
    } finally {
      console.error = quiet;
    }
  });

  it("starts in Indonesian and follows setLang", () => {
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    const button = screen.getByRole("button");
    expect(button.textContent).toBe("id:Pekerjaan");
    act(() => button.click());
    expect(button.textContent).toBe("en:Jobs");
  });
});
