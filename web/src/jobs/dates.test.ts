import { describe, expect, it } from "vitest";
import { longPostedDate, shortPostedDate } from "./dates";

describe("posting dates", () => {
  it.each([
    ["2024-01-15", "Jan 15", "January 15, 2024"],
    ["2024-01-05", "Jan 5", "January 5, 2024"],
    ["2024-12-31", "Dec 31", "December 31, 2024"],
  ])("%s reads %s and %s", (iso, short, long) => {
    expect(shortPostedDate(iso)).toBe(short);
    expect(longPostedDate(iso)).toBe(long);
  });
});
