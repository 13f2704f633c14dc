import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, removeFakeHost, type FakeHost } from "../test/fakeHost";
import { renderApp, renderInLanguage } from "../test/renderPage";
import { JobsPage } from "./JobsPage";

let host: FakeHost;

beforeEach(() => {
  vi.useFakeTimers();
  host = installFakeHost();
});

afterEach(() => {
  vi.useRealTimers();
  removeFakeHost();
});

const counter = () => screen.getByText(/^(Showing|Menampilkan) /).textContent;
const list = () => document.querySelector(".transition-opacity") as HTMLElement;
const cardTitles = () => Array.from(list().querySelectorAll("h3")).map((h) => h.textContent);
const chip = (name: string) => screen.getByRole("button", { name });
const isSelected = (name: string) => chip(name).className.includes("bg-brand-green text-white");

async function tap(element: HTMLElement) {
  await act(async () => {
    fireEvent.click(element);
  });
}

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

async function chooseFilter(name: string) {
  await tap(chip(name));
  advance(200);
}

describe("JobsPage", () => {
  it("starts with every posting and both rows at all", () => {
    renderInLanguage(<JobsPage />);
    expect(counter()).toBe("Menampilkan 15 pekerjaan");
    expect(cardTitles()).toHaveLength(15);
    expect(cardTitles()[0]).toBe("EdTech Product Owner");
    expect(isSelected("Semua Negara")).toBe(true);
    expect(isSelected("Semua Jenis Pekerjaan")).toBe(true);
    const wrappers = Array.from(list().children) as HTMLElement[];
    expect(wrappers.map((w) => w.style.animationDelay).slice(0, 3)).toEqual(["0ms", "50ms", "100ms"]);
    expect(wrappers[14].style.animationDelay).toBe("700ms");
    expect(wrappers[0].className).toBe("fade-in animate-in");
    expect(wrappers[0].style.animationFillMode).toBe("both");
  });

  it.each([
    [[], "Showing 15 jobs"],
    [["Security"], "Showing 1 job"],
    [["Sweden", "Data Science"], "Showing 1 job"],
    [["Iceland"], "Showing 0 jobs"],
    [["Norway"], "Showing 2 jobs"],
  ])("counts in words after choosing %j", async (chips, text) => {
    renderInLanguage(<JobsPage />, "en");
    for (const name of chips) await chooseFilter(name);
    expect(counter()).toBe(text);
  });

  it("makes no haptic call and no fade for the selected chip", async () => {
    renderInLanguage(<JobsPage />);
    await tap(chip("Semua Negara"));
    await tap(chip("Semua Jenis Pekerjaan"));
    expect(host.calls).toEqual([]);
    expect(list().className).toContain("opacity-100");
  });

  it("fades out after the haptic call, swaps at 150 ms and shows the empty state once the fade ends", async () => {
    renderInLanguage(<JobsPage />);
    await tap(chip("Islandia"));
    expect(host.calls).toEqual([{ cmd: "plugin:haptics|selection_feedback", args: {} }]);
    expect(list().className).toContain("opacity-0");
    expect(Array.from(list().children).every((w) => w.className === "fade-in")).toBe(true);
    expect(counter()).toBe("Menampilkan 15 pekerjaan");

    advance(149);
    expect(isSelected("Islandia")).toBe(false);
    advance(1);
    expect(isSelected("Islandia")).toBe(true);
    expect(counter()).toBe("Menampilkan 0 pekerjaan");
    expect(screen.queryByText("Tidak ada pekerjaan ditemukan")).toBeNull();

    advance(49);
    expect(screen.queryByText("Tidak ada pekerjaan ditemukan")).toBeNull();
    advance(1);
    expect(list().className).toContain("opacity-100");
    expect(screen.getByText("Tidak ada pekerjaan ditemukan").parentElement!.className).toContain("fade-in");
    expect(screen.getByText("Coba sesuaikan filter Anda")).toBeTruthy();
  });

  it("waits for the haptic call before the fade starts", async () => {
    let answer: (value: unknown) => void = () => {};
    host.on("plugin:haptics|selection_feedback", () => new Promise((resolve) => (answer = resolve)));
    renderInLanguage(<JobsPage />);
    await tap(chip("Swedia"));
    advance(500);
    expect(list().className).toContain("opacity-100");
    expect(counter()).toBe("Menampilkan 15 pekerjaan");
    await act(async () => answer(null));
    expect(list().className).toContain("opacity-0");
    advance(200);
    expect(counter()).toBe("Menampilkan 6 pekerjaan");
  });

  it("lets a quick second change in the same row win", async () => {
    renderInLanguage(<JobsPage />);
    await tap(chip("Swedia"));
    advance(100);
    await tap(chip("Finlandia"));
    advance(50);
    expect(isSelected("Swedia")).toBe(true);
    advance(150);
    expect(isSelected("Finlandia")).toBe(true);
    expect(counter()).toBe("Menampilkan 5 pekerjaan");
    expect(list().className).toContain("opacity-100");
  });

  it("opens a posting after the card's haptic call and goes back under the same filters", async () => {
    renderInLanguage(<JobsPage />);
    await chooseFilter("Swedia");
    await chooseFilter("Data Science");
    expect(cardTitles()).toEqual(["Computer Vision Engineer"]);
    host.calls.length = 0;

    await tap(screen.getByText("Computer Vision Engineer"));
    expect(host.commands()).toEqual(["plugin:haptics|selection_feedback"]);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Computer Vision Engineer");
    expect(screen.queryByText("Menampilkan", { exact: false })).toBeNull();

    await tap(screen.getByRole("button", { name: "Kembali ke Pekerjaan" }));
    expect(host.commands()).toEqual(["plugin:haptics|selection_feedback", "plugin:haptics|selection_feedback"]);
    expect(counter()).toBe("Menampilkan 1 pekerjaan");
    expect(isSelected("Swedia")).toBe(true);
    expect(isSelected("Data Science")).toBe(true);
  });

  it("still works when the page runs without the host", async () => {
    removeFakeHost();
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    renderInLanguage(<JobsPage />);
    await chooseFilter("Keamanan");
    expect(cardTitles()).toEqual(["Security Specialist"]);
    expect(log.mock.calls[0][0]).toBe("Selection haptic feedback not available:");
    log.mockRestore();
  });
});

describe("JobsPage in the shell", () => {
  it("keeps its filters on the active tab and resets them on a change of tab", async () => {
    await renderApp(host);
    await chooseFilter("Swedia");
    expect(counter()).toBe("Menampilkan 6 pekerjaan");
    host.calls.length = 0;

    const tab = (name: string) => screen.getByRole("link", { name });
    await tap(tab("Pekerjaan"));
    expect(host.commands()).toEqual(["plugin:haptics|selection_feedback"]);
    expect(counter()).toBe("Menampilkan 6 pekerjaan");

    await tap(tab("Tanya AI"));
    expect(screen.queryByText(/^Menampilkan /)).toBeNull();
    await tap(tab("Pekerjaan"));
    expect(counter()).toBe("Menampilkan 15 pekerjaan");
    expect(isSelected("Semua Negara")).toBe(true);
    expect(host.commands()).toHaveLength(3);
  });
});
