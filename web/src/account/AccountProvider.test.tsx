import { act, cleanup, render, screen } from "@testing-library/react";
import { Profiler, StrictMode, useEffect, useLayoutEffect } from "react";
import { afterEach, describe, expect, it } from "vitest";
import {
  budi,
  deferred,
  installAccountHost,
  missingTokenError,
  offlineError,
  refusedError,
  type AccountHost,
} from "../test/fakeAccountHost";
import { removeFakeHost } from "../test/fakeHost";
import { AccountProvider, useAccount, type AccountContextValue } from "./AccountProvider";
import type { UserInfo } from "./records";

afterEach(() => {
  cleanup();
  removeFakeHost();
});

// Shows what the account context holds, keeps the latest committed value for the test, and counts its mounts.
let latest: AccountContextValue | undefined;
let mounts = 0;
function Probe() {
  const account = useAccount();
  useLayoutEffect(() => {
    latest = account;
  });
  useEffect(() => {
    mounts += 1;
  }, []);
  return <div data-testid="probe">{account.loggedIn ? `in:${account.user?.name}` : "out"}</div>;
}

function renderAccount(options: { strict?: boolean } = {}) {
  latest = undefined;
  mounts = 0;
  const updates: string[] = [];
  const tree = (
    <Profiler id="account" onRender={(_id, phase) => updates.push(phase)}>
      <AccountProvider>
        <Probe />
      </AccountProvider>
    </Profiler>
  );
  const view = render(options.strict ? <StrictMode>{tree}</StrictMode> : tree);
  return { ...view, updates };
}

// Records every text that enters the document, to prove what was (not) shown in between.
function watchTexts(container: HTMLElement): () => string[] {
  const observer = new MutationObserver(() => {});
  observer.observe(container, { childList: true, subtree: true, characterData: true });
  return () =>
    observer.takeRecords().flatMap((record) => [...record.addedNodes].map((node) => node.textContent ?? ""));
}

async function startedSignedIn(account: AccountHost, user: UserInfo = budi) {
  account.file.set("access_token", "ya29.stored-token");
  account.profiles.set("ya29.stored-token", user);
  const view = renderAccount();
  await screen.findByText(`in:${user.name}`);
  return view;
}

describe("useAccount", () => {
  it("outside a provider is signed out, and its operations do nothing", async () => {
    const account = installAccountHost();
    render(<Probe />);
    const { onLoggedOut, onLoggedIn, ...fields } = latest!;
    expect(fields).toEqual({ loggedIn: false });
    onLoggedOut();
    await onLoggedIn("google", "t");
    expect(account.host.calls).toEqual([]);
  });
});

describe("start-up check", () => {
  it("without a stored token: asks without accessToken, then deletes and logs, and shows signed out in one update", async () => {
    const account = installAccountHost();
    const { updates } = renderAccount();
    expect(screen.getByText("Loading...").parentElement!.className).toBe("flex items-center justify-center min-h-screen");
    expect(screen.queryByTestId("probe")).toBeNull();

    await screen.findByText("out");
    expect(account.host.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
      ["plugin:store|load", { path: ".account.dat" }],
      ["plugin:store|get", { rid: 1, key: "access_token" }],
      ["get_profile", {}],
      ["plugin:store|load", { path: ".account.dat" }],
      ["plugin:log|log", expect.objectContaining({ level: 5, message: `AccountProvider: ${missingTokenError}` })],
      ["plugin:store|delete", { rid: 1, key: "access_token" }],
    ]);
    expect(updates).toEqual(["mount", "update"]);
    expect(latest).toMatchObject({ loggedIn: false, accessToken: undefined, user: undefined });
  });

  it("runs once per page load, also under StrictMode's double effects", async () => {
    const account = installAccountHost();
    renderAccount({ strict: true });
    await screen.findByText("out");
    expect(account.commands().filter((cmd) => cmd === "get_profile")).toHaveLength(1);
    expect(account.commands().filter((cmd) => cmd === "plugin:store|get")).toHaveLength(1);
  });

  it("with a token the provider accepts: signed in with the stored token, nothing deleted", async () => {
    const account = installAccountHost();
    await startedSignedIn(account);
    expect(account.host.calls[2]).toEqual({ cmd: "get_profile", args: { accessToken: "ya29.stored-token" } });
    expect(latest).toMatchObject({ loggedIn: true, accessToken: "ya29.stored-token", user: budi });
    expect(account.commands()).not.toContain("plugin:store|delete");
    expect(account.logLines()).toEqual([]);
  });

  it.each([
    { case: "a refused token", error: refusedError, keeps: false },
    { case: "a reply that does not read", error: { error_code: 1, message: "missing field `id` at line 1 column 9" }, keeps: false },
    { case: "no connection", error: offlineError, keeps: true },
    { case: "no reply from the provider", error: { error_code: 2, message: "Network error. Please check your connection." }, keeps: true },
  ])("with $case: signed out; the stored token kept only after a network error", async ({ error, keeps }) => {
    const account = installAccountHost();
    account.file.set("access_token", "ya29.stored-token");
    account.host.on("get_profile", () => Promise.reject(error));
    renderAccount();
    await screen.findByText("out");

    expect(account.logLines()).toEqual([{ level: 5, message: `AccountProvider: ${JSON.stringify(error)}` }]);
    expect(latest).toMatchObject({ loggedIn: false, accessToken: undefined, user: undefined });
    await act(async () => {});
    expect(account.commands().includes("plugin:store|delete")).toBe(!keeps);
    expect(account.file.has("access_token")).toBe(keeps);
  });

  it("a store that cannot be read counts as a failed check", async () => {
    const account = installAccountHost();
    account.host.on("plugin:store|load", () => {
      throw "store file unreadable";
    });
    renderAccount();
    await screen.findByText("out");
    expect(account.commands()).not.toContain("get_profile");
    expect(account.logLines()).toEqual([{ level: 5, message: "AccountProvider: store file unreadable" }]);
  });
});

describe("onLoggedOut", () => {
  it("signs out in one update without the loading view, keeps the children mounted and deletes the token", async () => {
    const account = installAccountHost();
    const { container, updates } = await startedSignedIn(account);
    const texts = watchTexts(container);
    const updatesBefore = updates.length;
    const callsBefore = account.host.calls.length;

    act(() => latest!.onLoggedOut());

    expect(screen.getByTestId("probe").textContent).toBe("out");
    expect(texts().join("")).not.toContain("Loading...");
    expect(updates.length - updatesBefore).toBe(1);
    expect(mounts).toBe(1);
    expect(latest).toMatchObject({ loggedIn: false, accessToken: undefined, user: undefined });
    await act(async () => {});
    expect(account.host.calls.slice(callsBefore)).toEqual([
      { cmd: "plugin:store|load", args: { path: ".account.dat" } },
      { cmd: "plugin:store|delete", args: { rid: 1, key: "access_token" } },
    ]);
    expect(account.file.has("access_token")).toBe(false);
  });
});

describe("onLoggedIn", () => {
  it("shows the loading view until the profile arrives, stores the token without waiting, then signs in", async () => {
    const account = installAccountHost();
    renderAccount();
    await screen.findByText("out");
    const callsBefore = account.host.calls.length;
    const profile = deferred<UserInfo>();
    account.host.on("get_profile", () => profile.promise);

    let completion!: Promise<void>;
    act(() => {
      completion = latest!.onLoggedIn("google", "ya29.new-token");
    });
    expect(screen.getByText("Loading...")).toBeTruthy();
    await act(async () => {});
    // The store's write went out while the profile was still awaited.
    expect(account.file.get("access_token")).toBe("ya29.new-token");
    expect(screen.getByText("Loading...")).toBeTruthy();

    await act(async () => {
      profile.resolve(budi);
      await completion;
    });
    expect(screen.getByTestId("probe").textContent).toBe("in:Budi Santoso");
    expect(latest).toMatchObject({ loggedIn: true, user: budi, provider: "google", accessToken: "ya29.new-token" });
    expect(account.host.calls.slice(callsBefore).map((call) => call.cmd)).toEqual([
      "plugin:store|load",
      "get_profile",
      "plugin:store|set",
      "plugin:log|log",
    ]);
    expect(account.host.calls.find((call) => call.cmd === "get_profile" && call.args && "accessToken" in call.args)!.args).toEqual({
      accessToken: "ya29.new-token",
    });
    expect(account.logLines().at(-1)).toEqual({ level: 2, message: `User: ${JSON.stringify(budi)}` });
  });

  it("a failed profile fetch signs out, deletes the just-stored token and logs the error", async () => {
    const account = installAccountHost();
    renderAccount();
    await screen.findByText("out");
    account.host.on("get_profile", () => Promise.reject(offlineError));

    await act(() => latest!.onLoggedIn("google", "ya29.new-token"));

    expect(screen.getByTestId("probe").textContent).toBe("out");
    expect(account.logLines().at(-1)).toEqual({ level: 5, message: `AccountProvider: ${JSON.stringify(offlineError)}` });
    await act(async () => {});
    expect(account.file.has("access_token")).toBe(false);
    expect(account.commands().slice(-2)).toEqual(["plugin:store|load", "plugin:store|delete"]);
  });
});
