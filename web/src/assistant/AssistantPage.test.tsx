import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LanguageProvider } from "../i18n/LanguageProvider";
import { translations } from "../i18n/translations";
import { installFakeHost, removeFakeHost, type FakeHost } from "../test/fakeHost";
import { AssistantPage } from "./AssistantPage";
import { composeReply } from "./engine";
import { formatMessageTime } from "./message";

const t = translations.id;
const impact = "plugin:haptics|impact_feedback";
const notification = "plugin:haptics|notification_feedback";
const selection = "plugin:haptics|selection_feedback";

let host: FakeHost;
let scrollIntoView: ReturnType<typeof vi.fn>;
let randomValues: number[];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2024, 0, 15, 14, 5, 30));
  host = installFakeHost();
  // jsdom has no layout, hence no scrollIntoView.
  scrollIntoView = vi.fn();
  Element.prototype.scrollIntoView = scrollIntoView as unknown as typeof Element.prototype.scrollIntoView;
  randomValues = [];
  vi.spyOn(Math, "random").mockImplementation(() => {
    const value = randomValues.shift();
    if (value === undefined) throw new Error("unexpected random draw");
    return value;
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
  removeFakeHost();
});

/** Lets the pending promise chains (haptic calls and what follows them) run to their end. */
async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

async function advance(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await settle();
}

function deferred() {
  let resolve!: () => void;
  const promise = new Promise<null>((done) => (resolve = () => done(null)));
  return { promise, resolve };
}

function renderPage() {
  const view = render(
    <LanguageProvider>
      <AssistantPage />
    </LanguageProvider>,
  );
  const input = screen.getByPlaceholderText(t.typeMessage) as HTMLInputElement;
  const sendButton = input.nextElementSibling as HTMLButtonElement;
  return { ...view, input, sendButton };
}

const texts = () => Array.from(document.querySelectorAll("p.whitespace-pre-wrap"), (p) => p.textContent);
const typingDots = () => Array.from(document.querySelectorAll<HTMLElement>(".animate-bounce"));
const chips = () => screen.queryAllByRole("button").filter((button) => button.className.includes("rounded-full bg-brand-green-50"));

function type(input: HTMLInputElement, text: string) {
  fireEvent.change(input, { target: { value: text } });
}

function pressEnter(input: HTMLInputElement) {
  fireEvent.keyDown(input, { key: "Enter", code: "Enter", keyCode: 13 });
}

describe("AssistantPage", () => {
  it("opens with the greeting, the quick prompts and a disabled send button", () => {
    const { sendButton } = renderPage();
    expect(texts()).toEqual([t.aiGreeting]);
    expect(screen.getByText(t.jobSearchAssistant)).toBeTruthy();
    expect(screen.getByText(t.askMeAnything)).toBeTruthy();
    expect(screen.getByText(t.quickSuggestions)).toBeTruthy();
    expect(chips().map((chip) => chip.textContent)).toEqual([
      t.quickPrompt1,
      t.quickPrompt2,
      t.quickPrompt3,
      t.quickPrompt4,
      t.quickPrompt5,
    ]);
    expect(screen.getByText(formatMessageTime(new Date()))).toBeTruthy();
    expect(screen.getAllByTitle("Report message")).toHaveLength(1);
    expect(sendButton.disabled).toBe(true);
    expect(typingDots()).toHaveLength(0);
    expect(scrollIntoView.mock.calls).toEqual([[{ behavior: "smooth" }]]);
  });

  it("sends nothing for a blank input", async () => {
    const { input, sendButton } = renderPage();
    type(input, " \t\u00a0\u2003 ");
    expect(sendButton.disabled).toBe(true);
    pressEnter(input);
    fireEvent.click(sendButton);
    await settle();
    expect(host.calls).toEqual([]);
    expect(texts()).toEqual([t.aiGreeting]);
    expect(input.value).toBe(" \t\u00a0\u2003 ");
    expect(chips()).toHaveLength(5);
  });

  it("sends nothing for the Enter that ends an input method's composition, nor for other keys", async () => {
    const { input } = renderPage();
    type(input, "remote");
    // While composing, browsers mark the key as composing; WebKit sends the ending Enter as key code 229.
    fireEvent.keyDown(input, { key: "Enter", code: "Enter", keyCode: 229 });
    fireEvent.keyDown(input, { key: "Enter", code: "Enter", keyCode: 13, isComposing: true });
    fireEvent.keyDown(input, { key: "a", code: "KeyA", keyCode: 65 });
    await settle();
    expect(host.calls).toEqual([]);
    expect(texts()).toEqual([t.aiGreeting]);
    expect(input.value).toBe("remote");
  });

  it("shows the question after its haptic, then the typing dots, then the reply", async () => {
    const { input, sendButton } = renderPage();
    const press = deferred();
    host.on(impact, () => press.promise);
    type(input, "  remote work?  ");
    expect(sendButton.disabled).toBe(false);
    randomValues = [0.5]; // a delay of 800 + 0.5 × 1200 = 1400 ms
    pressEnter(input);
    await settle();
    expect(texts()).toEqual([t.aiGreeting]);

    press.resolve();
    await settle();
    expect(texts()).toEqual([t.aiGreeting, "  remote work?  "]);
    expect(input.value).toBe("");
    expect(sendButton.disabled).toBe(true);
    expect(chips()).toHaveLength(0);
    expect(typingDots().map((dot) => dot.style.animationDelay)).toEqual(["0s", "0.1s", "0.2s"]);
    expect(host.commands()).toEqual([impact]);
    expect(scrollIntoView).toHaveBeenCalledTimes(2);

    await advance(1399);
    expect(texts()).toHaveLength(2);
    await advance(1);
    expect(texts()).toEqual([t.aiGreeting, "  remote work?  ", composeReply("remote", t).replaceAll("**", "")]);
    expect(typingDots()).toHaveLength(0);
    expect(host.commands()).toEqual([impact, notification]);
    expect(host.calls[1].args).toEqual({ type: "success" });
    expect(screen.getAllByTitle("Report message")).toHaveLength(2);
    expect(scrollIntoView).toHaveBeenCalledTimes(3);
    expect(chips()).toHaveLength(0);
  });

  it("answers two quick questions in the order their timers fire", async () => {
    const { input, sendButton } = renderPage();
    randomValues = [0.9, 0]; // 1880 ms for the first question, 800 ms for the second
    type(input, "salary");
    fireEvent.click(sendButton);
    await settle();
    type(input, "remote");
    pressEnter(input);
    await settle();
    expect(texts()).toEqual([t.aiGreeting, "salary", "remote"]);
    expect(typingDots()).toHaveLength(3);

    await advance(800);
    const remoteReply = composeReply("remote", t).replaceAll("**", "");
    expect(texts()).toEqual([t.aiGreeting, "salary", "remote", remoteReply]);
    expect(typingDots()).toHaveLength(0);

    await advance(1080);
    expect(texts()).toEqual([t.aiGreeting, "salary", "remote", remoteReply, composeReply("salary", t)]);
    expect(host.commands()).toEqual([impact, impact, notification, notification]);
  });

  it("draws the reply's numbers when its timer fires, after the delay", async () => {
    const { input } = renderPage();
    randomValues = [0, 0.9, 0.99]; // delay, then the count (4) and the tip (the fifth)
    type(input, "senior");
    pressEnter(input);
    await settle();
    expect(randomValues).toEqual([0.9, 0.99]);
    await advance(800);
    expect(randomValues).toEqual([]);
    const reply = texts()[2]!;
    expect(reply.match(/Skills:/g)).toHaveLength(4);
    expect(reply).toContain(`${t.tipStart} ${t.tipNetworking}`);
  });

  it("fills the input from a chip and focuses it without sending", async () => {
    const { input } = renderPage();
    type(input, "something typed");
    fireEvent.click(chips()[2]);
    await settle();
    expect(input.value).toBe(t.quickPrompt3);
    expect(document.activeElement).toBe(input);
    expect(host.commands()).toEqual([selection]);
    expect(texts()).toEqual([t.aiGreeting]);
    expect(chips()).toHaveLength(5);
  });

  it("marks a message reported between its two haptics and keeps it so", async () => {
    renderPage();
    const press = deferred();
    host.on(impact, () => press.promise);
    const button = screen.getByTitle("Report message") as HTMLButtonElement;
    expect(button.textContent).toBe("Report");
    fireEvent.click(button);
    await settle();
    expect(button.textContent).toBe("Report");
    expect(host.commands()).toEqual([impact]);

    press.resolve();
    await settle();
    expect(button.textContent).toBe("Thanks!");
    expect(button.title).toBe("Reported");
    expect(button.disabled).toBe(true);
    expect(host.commands()).toEqual([impact, notification]);

    fireEvent.click(button);
    await settle();
    expect(host.commands()).toEqual([impact, notification]);
  });

  it("gives user messages no report button and renders their bold pairs", async () => {
    const { input } = renderPage();
    randomValues = [0];
    type(input, "a **bold** word and ** a lone pair");
    pressEnter(input);
    await settle();
    const bubbles = document.querySelectorAll("p.whitespace-pre-wrap");
    expect(bubbles[1].textContent).toBe("a bold word and ** a lone pair");
    expect(bubbles[1].querySelector("strong")!.textContent).toBe("bold");
    expect(screen.getAllByTitle("Report message")).toHaveLength(1);
  });

  it("drops a reply that arrives after the page is left, but still gives its haptic", async () => {
    const { input, unmount } = renderPage();
    randomValues = [0];
    type(input, "remote");
    pressEnter(input);
    await settle();
    unmount();
    await advance(800);
    expect(host.commands()).toEqual([impact, notification]);
  });
});

describe("formatMessageTime", () => {
  it("shows hour and minute with two digits each and no seconds", () => {
    expect(formatMessageTime(new Date(2024, 0, 15, 9, 5, 42))).toMatch(/^09[:.]05(\s?[AaPp]\.?[Mm]\.?)?$/);
  });
});
