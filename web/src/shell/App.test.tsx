import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost, type FakeHost } from "../test/fakeHost";
import { renderApp } from "../test/renderPage";

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
});
afterEach(removeFakeHost);

const tabLink = (name: string) => screen.getByRole("link", { name });
const activeTabs = () =>
  ["Pekerjaan", "Tanya AI", "Profil"].filter((name) => tabLink(name).className.includes("text-brand-green font-semibold"));

describe("App", () => {
  it("shows the bars in Indonesian with the Jobs tab active at the start", async () => {
    const { container } = await renderApp(host);
    expect(screen.getByText("Quorvane").className).toBe("text-2xl font-bold tracking-wide");
    expect(activeTabs()).toEqual(["Pekerjaan"]);
    expect(tabLink("Tanya AI").className).toContain("text-gray-500 hover:text-brand-green");
    expect(tabLink("Pekerjaan").getAttribute("href")).toBe("/");
    expect(tabLink("Tanya AI").getAttribute("href")).toBe("/whats-for");
    expect(tabLink("Profil").getAttribute("href")).toBe("/profile");
    expect(tabLink("Profil").style.minWidth).toBe("60px");
    expect(tabLink("Profil").querySelector("svg")!.getAttribute("width")).toBe("24");
    expect(container.querySelector('[aria-hidden="true"].h-20')).toBeTruthy();
    expect(container.querySelector("main > .fade-in")).toBeTruthy();
  });

  it.each([
    ["/profile", ["Profil"]],
    ["/whats-for", ["Tanya AI"]],
    ["/whats-for/", []],
    ["/WHATS-FOR", []],
  ])("on %s marks %j active", async (path, active) => {
    await renderApp(host, "id", path);
    expect(activeTabs()).toEqual(active);
  });

  it("shows the assistant page on its path written with a trailing slash or capitals", async () => {
    await renderApp(host, "id", "/WHATS-FOR/");
    expect(screen.getByText("Asisten Pencarian Kerja")).toBeTruthy();
  });

  it("shows both bars and an empty main area on a path that names no page", async () => {
    const { container } = await renderApp(host, "id", "/nowhere");
    expect(activeTabs()).toEqual([]);
    expect(container.querySelector("main")!.childElementCount).toBe(0);
    expect(container.querySelector("nav")).toBeTruthy();
  });

  it("makes the haptic call on every tab click and moves the active mark", async () => {
    await renderApp(host);
    await act(async () => {
      fireEvent.click(tabLink("Profil"));
    });
    expect(activeTabs()).toEqual(["Profil"]);
    await act(async () => {
      fireEvent.click(tabLink("Profil"));
    });
    // The profile page also registers its sign-in listener; only the haptic calls are the tabs'.
    expect(host.calls.filter((call) => call.cmd.startsWith("plugin:haptics|"))).toEqual([
      { cmd: "plugin:haptics|selection_feedback", args: {} },
      { cmd: "plugin:haptics|selection_feedback", args: {} },
    ]);
  });

  it("navigates at once, without waiting for the haptic call", async () => {
    host.on("plugin:haptics|selection_feedback", () => new Promise(() => {}));
    await renderApp(host);
    await act(async () => {
      fireEvent.click(tabLink("Tanya AI"));
    });
    expect(activeTabs()).toEqual(["Tanya AI"]);
    expect(screen.getByText("Asisten Pencarian Kerja")).toBeTruthy();
  });
});
