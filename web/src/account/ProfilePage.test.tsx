import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { StrictMode } from "react";
import { MemoryRouter } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { removeFakeHost } from "../test/fakeHost";
import { budi, deferred, installAccountHost, refusedError, type AccountHost } from "../test/fakeAccountHost";
import type { OauthRedirect, TokenResponse, UserInfo } from "./records";

// The redirect registration lives at module level for the whole page load, so every test loads the page's
// modules afresh, as a new page load would.
async function loadPage() {
  vi.resetModules();
  const [{ App }, { LanguageProvider }, { renewRedirectListener }] = await Promise.all([
    import("../shell/App"),
    import("../i18n/LanguageProvider"),
    import("./redirectListener"),
  ]);
  const renderApp = (path = "/profile", strict = false) => {
    const tree = (
      <LanguageProvider>
        <MemoryRouter initialEntries={[path]}>
          <App />
        </MemoryRouter>
      </LanguageProvider>
    );
    return render(strict ? <StrictMode>{tree}</StrictMode> : tree);
  };
  return { renderApp, renewRedirectListener };
}

const googleButton = () => screen.findByRole("button", { name: "Lanjutkan dengan Google" });
const settle = () => act(async () => {});

// The opener's page script keeps new-window links from navigating the page itself.
const keepPage = (event: Event) => event.preventDefault();
beforeEach(() => document.addEventListener("click", keepPage));
afterEach(() => {
  cleanup();
  removeFakeHost();
  document.removeEventListener("click", keepPage);
});

function signedInWith(account: AccountHost, user: UserInfo) {
  account.file.set("access_token", "ya29.stored-token");
  account.profiles.set("ya29.stored-token", user);
}

function callsSince(account: AccountHost, from: number) {
  return account.host.calls.slice(from).filter((call) => call.cmd !== "plugin:log|log");
}

const redirect: OauthRedirect = {
  code: "4/0AeanS0bAuthorizationCodeValue",
  scope: "email profile openid",
  authuser: 0,
  prompt: "consent",
};
const tokenReply: TokenResponse = {
  access_token: "ya29.a0AfB_byCAccessTokenValue",
  expires_in: 3599,
  refresh_token: "1//0gRefreshTokenValue",
  refresh_token_expires_in: null,
  scope: "openid email profile",
  token_type: "Bearer",
};

describe("ProfilePage signed in", () => {
  it("starts with an accepted stored token on the card, without the sign-in view", async () => {
    const account = installAccountHost();
    signedInWith(account, budi);
    const { renderApp } = await loadPage();
    renderApp();

    expect(await screen.findByRole("heading", { name: "Budi Santoso" })).toBeTruthy();
    expect(screen.getByText("budi@example.com")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Lanjutkan dengan Google" })).toBeNull();
    expect(screen.queryByText("Tentang")).toBeNull();
    expect(screen.getByText("Senior Engineer")).toBeTruthy();
    for (const tile of ["Pekerjaan Tersimpan", "Lamaran Saya"]) {
      expect(screen.getByText(tile).nextElementSibling!.textContent).toBe("0");
    }
  });

  it("links out through new-window links with their colours, asking for haptics without waiting", async () => {
    const account = installAccountHost();
    signedInWith(account, budi);
    const { renderApp } = await loadPage();
    renderApp();
    await screen.findByRole("heading", { name: "Budi Santoso" });
    await settle();

    const links = [
      { text: "Kunjungi Situs Web Perusahaan", href: "https://quorvane.app/", colours: "bg-brand-green hover:bg-brand-green-dark" },
      { text: "LinkedIn", href: "https://www.linkedin.com/", colours: "bg-[#0077b5] hover:bg-[#006399]" },
      { text: "Twitter", href: "https://twitter.com/", colours: "bg-gray-900 hover:bg-gray-800" },
    ];
    for (const { text, href, colours } of links) {
      const link = screen.getByRole("link", { name: text });
      expect(link.getAttribute("href")).toBe(href);
      expect(link.getAttribute("target")).toBe("_blank");
      expect(link.getAttribute("rel")).toBe("noopener noreferrer");
      expect(link.className).toContain(colours);
    }

    account.host.on("plugin:haptics|impact_feedback", () => new Promise(() => {}));
    const from = account.host.calls.length;
    fireEvent.click(screen.getByRole("link", { name: "LinkedIn" }));
    expect(callsSince(account, from)).toEqual([{ cmd: "plugin:haptics|impact_feedback", args: { style: "light" } }]);
  });

  it.each([
    ["", "👤"],
    ["budi", "B"],
    ["Élodie", "É"],
  ])("shows the avatar of the name %j as %j", async (name, avatar) => {
    const account = installAccountHost();
    signedInWith(account, { ...budi, name });
    const { renderApp } = await loadPage();
    const { container } = renderApp();
    await screen.findByText("budi@example.com");
    expect(container.querySelector(".rounded-full.w-20 span")!.textContent).toBe(avatar);
  });

  it("logs out after the haptic call, straight to the signed-out view, and deletes the token", async () => {
    const account = installAccountHost();
    signedInWith(account, budi);
    const { renderApp } = await loadPage();
    renderApp();
    await screen.findByRole("heading", { name: "Budi Santoso" });
    await settle();
    const haptic = deferred<null>();
    account.host.on("plugin:haptics|impact_feedback", () => haptic.promise);
    const from = account.host.calls.length;

    fireEvent.click(screen.getByRole("button", { name: "Keluar" }));
    await settle();
    expect(callsSince(account, from).map((call) => call.cmd)).toEqual(["plugin:haptics|impact_feedback"]);
    expect(screen.getByRole("heading", { name: "Budi Santoso" })).toBeTruthy();

    await act(async () => haptic.resolve(null));
    expect(screen.queryByText("Loading...")).toBeNull();
    expect(screen.queryByRole("heading", { name: "Budi Santoso" })).toBeNull();
    expect(await googleButton()).toBeTruthy();
    expect(account.file.has("access_token")).toBe(false);
    const commands = callsSince(account, from).map((call) => call.cmd);
    expect(commands[0]).toBe("plugin:haptics|impact_feedback");
    expect(commands.filter((cmd) => cmd.startsWith("plugin:store|"))).toEqual(["plugin:store|load", "plugin:store|delete"]);
    // The page renews its redirect registration for the new sign-in state.
    expect(commands.filter((cmd) => cmd.startsWith("plugin:event|"))).toEqual(["plugin:event|unlisten", "plugin:event|listen"]);
  });
});

describe("ProfilePage signed out", () => {
  it("shows the sign-in block and the product's sections in order", async () => {
    installAccountHost();
    const { renderApp } = await loadPage();
    const { container } = renderApp();
    const button = await googleButton();

    expect(button.closest(".px-8.py-4.mt-2.w-full.max-w-xs")!.querySelector("p")!.textContent).toBe(
      "Masuk untuk menyimpan pekerjaan, melacak lamaran, dan mendapatkan rekomendasi yang dipersonalisasi.",
    );
    expect([...button.querySelectorAll("svg path")].map((path) => path.getAttribute("fill"))).toEqual([
      "#4285F4",
      "#34A853",
      "#FBBC05",
      "#EA4335",
    ]);
    expect([...container.querySelectorAll("h2")].map((heading) => heading.textContent)).toEqual([
      "Tentang",
      "Apa yang Kami Tawarkan",
      "Tingkat Pengalaman",
      "Tech Stack",
      "Bergabung dengan Platform Kami",
    ]);
    expect([...container.querySelectorAll("h3")].map((heading) => heading.textContent)).toEqual([
      "Lowongan Kerja Pilihan",
      "Bimbingan Karier Berbasis AI",
      "Wawasan Perusahaan",
    ]);

    const levels = within(screen.getByText("Tingkat Pengalaman").parentElement!);
    for (const [label, family] of [
      ["🌱 Junior", "emerald"],
      ["🎯 Mid-Level", "amber"],
      ["🔥 Senior", "purple"],
      ["⚡ Lead/Principal", "rose"],
    ]) {
      const row = levels.getByText(label);
      expect(row.className).toContain(`text-${family}-800`);
      expect(row.parentElement!.className).toContain(`bg-${family}-50 border-${family}-200`);
      expect(row.nextElementSibling!.className).toContain(`text-${family}-600`);
    }

    const chips = screen.getByText("Tech Stack").nextElementSibling!.children;
    expect([...chips].map((chip) => chip.textContent)).toEqual([
      "Frontend",
      "Backend",
      "Full Stack",
      "DevOps",
      "Data Science",
      "Product Manager",
      "Desainer",
      "Mobile",
      "QA/Testing",
      "Keamanan",
    ]);
  });

  it.each([8000, 8001])(
    "the Google button waits for the haptic call, then starts the listener and opens the consent page for port %i",
    async (port) => {
      const account = installAccountHost();
      const { renderApp } = await loadPage();
      renderApp();
      const button = await googleButton();
      await settle();
      const consentUrl = `https://accounts.example.com/o/oauth2/auth?client_id=42.apps&redirect_uri=http://localhost:${port}&state=Zk3QWm1x9PqT0aLsVbN`;
      const haptic = deferred<null>();
      account.host
        .on("plugin:haptics|impact_feedback", () => haptic.promise)
        .on("start_server", () => port)
        .on("get_consent_url", () => consentUrl);
      const from = account.host.calls.length;
      const logsFrom = account.logLines().length;

      fireEvent.click(button);
      await settle();
      expect(callsSince(account, from).map((call) => call.cmd)).toEqual(["plugin:haptics|impact_feedback"]);
      await act(async () => haptic.resolve(null));

      await waitFor(() => expect(account.commands()).toContain("plugin:opener|open_url"));
      expect(callsSince(account, from)).toEqual([
        { cmd: "plugin:haptics|impact_feedback", args: { style: "light" } },
        { cmd: "start_server", args: {} },
        { cmd: "get_consent_url", args: { redirectUri: `http://localhost:${port}` } },
        { cmd: "plugin:opener|open_url", args: { url: consentUrl } },
      ]);
      expect(account.logLines().slice(logsFrom)).toEqual([
        { level: 2, message: `OAuth server started on port ${port}` },
        {
          level: 2,
          message: `Google OAuth URL: https://accounts.example.com/o/oauth2/auth?client_id=42.apps&redirect_uri=http://localhost:${port}&state=Zk3Q…(19 chars)`,
        },
      ]);
      expect(screen.queryByText("Loading...")).toBeNull();
    },
  );

  it("logs a failed start of the listener and changes nothing", async () => {
    const account = installAccountHost();
    const { renderApp } = await loadPage();
    renderApp();
    const button = await googleButton();
    await settle();
    account.host.on("start_server", () => {
      throw "Address already in use (os error 98)";
    });
    fireEvent.click(button);
    await waitFor(() => expect(account.logLines().at(-1)).toEqual({ level: 5, message: "Error: Address already in use (os error 98)" }));
    expect(account.commands()).not.toContain("get_consent_url");
    expect(screen.getByRole("button", { name: "Lanjutkan dengan Google" })).toBe(button);
  });
});

describe("the redirect event", () => {
  it("is exchanged once after several mounts, completes the sign-in from another tab, and again once after a sign-out", async () => {
    const account = installAccountHost();
    account.host.on("get_token", () => tokenReply);
    const profile = deferred<UserInfo>();
    account.host.on("get_profile", (args) => {
      if (!args || !("accessToken" in args)) throw "invalid args";
      return profile.promise;
    });
    const { renderApp } = await loadPage();
    renderApp("/profile", true);
    await googleButton();
    const tab = (name: string) => screen.getByRole("link", { name });
    for (let visit = 0; visit < 3; visit++) {
      fireEvent.click(tab("Pekerjaan"));
      fireEvent.click(tab("Profil"));
      await googleButton();
    }
    fireEvent.click(tab("Pekerjaan"));
    await settle();
    expect(account.registrations.size).toBe(1);

    await act(async () => account.emit("oauth_redirect_uri", redirect));
    const exchanges = () => account.host.calls.filter((call) => call.cmd === "get_token");
    expect(exchanges()).toEqual([{ cmd: "get_token", args: { oauthRedirect: redirect } }]);

    // The completion shows the loading view until the profile arrives.
    expect(screen.getByText("Loading...")).toBeTruthy();
    expect(account.host.calls.filter((call) => call.cmd === "get_profile").at(-1)!.args).toEqual({
      accessToken: tokenReply.access_token,
    });
    await act(async () => profile.resolve(budi));
    expect(screen.queryByText("Loading...")).toBeNull();
    expect(account.file.get("access_token")).toBe(tokenReply.access_token);

    fireEvent.click(tab("Profil"));
    fireEvent.click(await screen.findByRole("button", { name: "Keluar" }));
    await googleButton();
    await settle();
    expect(account.registrations.size).toBe(1);

    await act(async () => account.emit("oauth_redirect_uri", { ...redirect, code: "4/0AnotherCode" }));
    expect(exchanges()).toHaveLength(2);
  });

  it("writes the redirect and the token reply to the log with their secrets redacted", async () => {
    const account = installAccountHost();
    account.host.on("get_token", () => tokenReply);
    account.profiles.set(tokenReply.access_token, budi);
    const { renderApp } = await loadPage();
    renderApp();
    await googleButton();
    await settle();

    await act(async () => account.emit("oauth_redirect_uri", redirect));
    await screen.findByRole("heading", { name: "Budi Santoso" });

    const messages = account.logLines().map((line) => line.message);
    expect(messages).toContain(
      'Received OAuth redirect event: {"code":"4/0A…(32 chars)","scope":"email profile openid","authuser":0,"prompt":"consent"}',
    );
    expect(messages).toContain(
      'OAuth response: {"access_token":"ya29…(30 chars)","expires_in":3599,"refresh_token":"1//0…(22 chars)",' +
        '"refresh_token_expires_in":null,"scope":"openid email profile","token_type":"Bearer"}',
    );
    for (const secret of [redirect.code!, tokenReply.access_token, tokenReply.refresh_token!]) {
      expect(messages.filter((message) => message.includes(secret))).toEqual([]);
    }
  });

  it.each([
    [refusedError, 'Error processing OAuth response: {"error_code":1,"message":"Parse error."}'],
    ["Command get_token not found", 'Error processing OAuth response: "Command get_token not found"'],
  ])("a failed exchange (%j) is logged and leaves the page signed out", async (failure, line) => {
    const account = installAccountHost();
    account.host.on("get_token", () => Promise.reject(failure));
    const { renderApp } = await loadPage();
    renderApp();
    await googleButton();
    await settle();
    const profileCalls = account.commands().filter((cmd) => cmd === "get_profile").length;

    await act(async () => account.emit("oauth_redirect_uri", redirect));

    expect(account.logLines().at(-1)).toEqual({ level: 5, message: line });
    expect(account.commands().filter((cmd) => cmd === "get_profile")).toHaveLength(profileCalls);
    expect(screen.getByRole("button", { name: "Lanjutkan dengan Google" })).toBeTruthy();
  });

  it("a registration confirmed after a newer one was made is removed at once", async () => {
    const account = installAccountHost();
    account.host.on("get_token", () => tokenReply);
    const { renewRedirectListener } = await loadPage();
    const gate = deferred();
    account.listenGate = gate.promise;
    const onLoggedIn = vi.fn(async () => {});

    const first = renewRedirectListener(onLoggedIn);
    const second = renewRedirectListener(onLoggedIn);
    expect(account.registrations.size).toBe(2);
    gate.resolve();
    await Promise.all([first, second]);
    await settle();

    expect(account.registrations.size).toBe(1);
    await act(async () => account.emit("oauth_redirect_uri", redirect));
    expect(account.commands().filter((cmd) => cmd === "get_token")).toHaveLength(1);
    expect(onLoggedIn).toHaveBeenCalledExactlyOnceWith("google", tokenReply.access_token);
  });

  it("logs a refused registration", async () => {
    const account = installAccountHost();
    account.host.on("plugin:event|listen", () => {
      throw "Command plugin:event|listen not allowed by ACL";
    });
    const { renewRedirectListener } = await loadPage();
    await renewRedirectListener(async () => {});
    expect(account.logLines()).toEqual([
      { level: 5, message: "Error listening OAuth event: Command plugin:event|listen not allowed by ACL" },
    ]);
  });
});
