import { describe, expect, it } from "vitest";
import { formatViews, levelClasses, workModeClasses } from "./display";
import { jobCatalogue } from "./postings";

describe("formatViews", () => {
  it("writes the fifteen catalogue counts", () => {
    expect(jobCatalogue.map((p) => formatViews(p.views))).toEqual([
      "2.8k", "1.9k", "3.4k", "4.2k", "2.8k", "1.7k", "2.3k", "3.6k", "5.2k", "1.9k", "4.5k", "6.8k",
      "3.2k", "2.1k", "2.0k",
    ]);
  });

  it.each([
    [0, "0"],
    [7, "7"],
    [999, "999"],
    [1000, "1.0k"],
    [1049, "1.0k"],
    [1250, "1.3k"],
    [1750, "1.8k"],
    [1987, "2.0k"],
    [6789, "6.8k"],
    [9950, "9.9k"], // 9.95 as a double lies just below the half-way point
    [9999, "10.0k"],
    [10000, "10.0k"],
    [123456, "123.5k"],
  ])("%d is written %s", (views, text) => {
    expect(formatViews(views)).toBe(text);
  });
});

describe("chip classes", () => {
  it.each([
    ["Remote", "bg-brand-green-100 text-brand-green-dark border-brand-green"],
    ["Hybrid", "bg-green-100 text-green-800 border-green-300"],
    ["On-site", "bg-gray-100 text-gray-800 border-gray-300"],
    ["remote", "bg-gray-100 text-gray-800 border-gray-300"],
    ["toString", "bg-gray-100 text-gray-800 border-gray-300"],
  ])("work mode %s", (mode, classes) => {
    expect(workModeClasses(mode)).toBe(classes);
  });

  it.each([
    ["Junior", "bg-emerald-50 text-emerald-700 border-emerald-200"],
    ["Mid-Level", "bg-amber-50 text-amber-700 border-amber-200"],
    ["Senior", "bg-purple-50 text-purple-700 border-purple-200"],
    ["Lead/Principal", "bg-rose-50 text-rose-700 border-rose-200"],
    ["Intern", "bg-gray-50 text-gray-700 border-gray-200"],
  ])("level %s", (level, classes) => {
    expect(levelClasses(level)).toBe(classes);
  });
});
