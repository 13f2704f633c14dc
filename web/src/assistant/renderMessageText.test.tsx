import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderMessageText } from "./renderMessageText";

// The pieces as shown: ["b", text] for a bold piece, ["", text] for plain text; empty plain pieces left out.
function pieces(text: string): [string, string][] {
  const { container } = render(<p>{renderMessageText(text)}</p>);
  return Array.from(container.querySelector("p")!.children)
    .map((element): [string, string] => [element.tagName === "STRONG" ? "b" : "", element.textContent ?? ""])
    .filter(([bold, shown]) => bold !== "" || shown !== "");
}

describe("renderMessageText", () => {
  const cases: [string, [string, string][]][] = [
    ["plain text", [["", "plain text"]]],
    ["see **this** here", [["", "see "], ["b", "this"], ["", " here"]]],
    ["**a** and **b**", [["b", "a"], ["", " and "], ["b", "b"]]],
    ["** a **b** c **", [["b", " a "], ["", "b"], ["b", " c "]]],
    ["**1. DevOps Engineer** at Unity\n   📍 Copenhagen", [["b", "1. DevOps Engineer"], ["", " at Unity\n   📍 Copenhagen"]]],
    ["an unpaired ** stays", [["", "an unpaired ** stays"]]],
    ["**unpaired", [["", "**unpaired"]]],
    ["**", [["", "**"]]],
    ["***", [["", "***"]]],
    ["****", [["b", ""]]],
    ["x **a\nb** y", [["", "x **a\nb** y"]]],
    ["x **a\nb**", [["", "x **a\nb**"]]],
    ["**a\nb** y", [["", "**a\nb** y"]]],
    ["**a\nb**", [["b", "a\nb"]]],
    ["**a\r\nb**", [["b", "a\r\nb"]]],
    ["**a\u2028b**", [["b", "a\u2028b"]]],
    ["**a\nb** and **c**", [["", "**a\nb"], ["b", " and "], ["", "c**"]]],
  ];

  it.each(cases)("%j", (text, expected) => {
    expect(pieces(text)).toEqual(expected);
  });

  it("marks bold pieces in dark brand green", () => {
    const { container } = render(<p>{renderMessageText("**x**")}</p>);
    expect(container.querySelector("strong")!.className).toBe("font-bold text-brand-green-dark");
  });
});
