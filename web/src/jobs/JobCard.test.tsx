import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { jobCatalogue, type JobPosting } from "./catalogue";
import { JobCard } from "./JobCard";

const posting = (id: string) => jobCatalogue.find((job) => job.id === id)!;

function tagsOf(job: JobPosting) {
  const { container } = render(<JobCard job={job} onClick={() => {}} />);
  return Array.from(container.querySelectorAll("span.rounded.text-xs")).map((tag) => tag.textContent);
}

describe("JobCard", () => {
  it.each([
    ["4", ["Kubernetes", "Terraform", "AWS", "GCP", "+4 more"]],
    ["2", ["Community Building", "Content Creation", "Social Media", "Analytics", "+1 more"]],
  ])("posting %s shows its first four skills and the rest as a count", (id, tags) => {
    expect(tagsOf(posting(id))).toEqual(tags);
  });

  it("draws the count as a tag of the same shape in the lighter grey alone", () => {
    const { container } = render(<JobCard job={posting("4")} onClick={() => {}} />);
    const tags = Array.from(container.querySelectorAll("span.rounded.text-xs"), (tag) => tag.className);
    const shape = "px-2 py-0.5 bg-gray-100 rounded text-xs font-medium";
    expect(tags.map((tag) => tag.split(" ").filter((c) => !c.startsWith("text-gray-")).join(" "))).toEqual(
      Array(5).fill(shape),
    );
    expect(tags.map((tag) => tag.split(" ").filter((c) => c.startsWith("text-gray-")))).toEqual([
      ...Array(4).fill(["text-gray-700"]),
      ["text-gray-600"],
    ]);
  });

  it("shows no count for four skills and no salary line for an empty salary", () => {
    const job = { ...posting("1"), skills: ["A", "B", "C", "D"], salary: "" };
    expect(tagsOf(job)).toEqual(["A", "B", "C", "D"]);
    expect(screen.queryByText("€", { exact: false })).toBeNull();
  });

  it("shows the place, chips, figures and short date of posting 12", () => {
    const onClick = vi.fn();
    const { container } = render(<JobCard job={posting("12")} onClick={onClick} />);
    expect(screen.getByText("Stockholm, Sweden")).toBeTruthy();
    expect(screen.getByText("Hybrid").className).toBe(
      "px-3 py-1 rounded-full text-xs font-medium border bg-green-100 text-green-800 border-green-300",
    );
    expect(screen.getByText("Mid-Level").className).toContain("bg-amber-50 text-amber-700 border-amber-200");
    expect(screen.getByText("Full Stack").className).toContain("bg-indigo-50 text-indigo-700 border border-indigo-200");
    expect(screen.getByText("€60,000 - €85,000")).toBeTruthy();
    expect(screen.getByText("6.8k views")).toBeTruthy();
    expect(screen.getByText("234 applicants")).toBeTruthy();
    expect(screen.getByText("Jan 5")).toBeTruthy();
    fireEvent.click(container.querySelector("p")!);
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});
