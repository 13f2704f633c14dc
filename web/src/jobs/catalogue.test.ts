import { describe, expect, it } from "vitest";
import {
  countryOptions,
  filterJobs,
  formatViews,
  jobCatalogue,
  jobTypeOptions,
  levelClasses,
  longPostedDate,
  rankByViews,
  shortPostedDate,
  workModeClasses,
  type JobPosting,
} from "./catalogue";
import { translations } from "../i18n/translations";

const ids = (postings: readonly JobPosting[]) => postings.map((posting) => posting.id);

describe("job catalogue", () => {
  it("holds fifteen complete postings in id order", () => {
    expect(ids(jobCatalogue)).toEqual(Array.from({ length: 15 }, (_, i) => String(i + 1)));
    const fields = [
      "id", "title", "company", "location", "country", "jobType", "workMode", "experienceLevel", "salary",
      "description", "requirements", "skills", "benefits", "views", "applicants", "postedDate", "applyUrl",
    ];
    for (const posting of jobCatalogue) {
      expect(Object.keys(posting)).toEqual(fields);
      expect(posting.requirements).toHaveLength(5);
      expect(posting.benefits).toHaveLength(5);
      expect(posting.postedDate).toMatch(/^2024-01-\d\d$/);
      expect(posting.applyUrl).toMatch(/^https:\/\/[a-z0-9.-]+\.[a-z]+\/careers$/);
      expect(posting.salary).toMatch(/^€\d\d,000 - €\d\d,000$/);
    }
  });

  it("keeps the figures and skills of each posting", () => {
    const rows = jobCatalogue.map((p) => [p.id, p.views, p.applicants, p.postedDate, p.skills.length]);
    expect(rows).toEqual([
      ["1", 2847, 45, "2024-01-15", 6],
      ["2", 1923, 67, "2024-01-18", 5],
      ["3", 3421, 34, "2024-01-12", 7],
      ["4", 4156, 89, "2024-01-10", 8],
      ["5", 2789, 56, "2024-01-16", 7],
      ["6", 1654, 42, "2024-01-19", 6],
      ["7", 2345, 38, "2024-01-14", 6],
      ["8", 3567, 78, "2024-01-11", 7],
      ["9", 5234, 156, "2024-01-09", 6],
      ["10", 1876, 41, "2024-01-17", 7],
      ["11", 4523, 92, "2024-01-08", 7],
      ["12", 6789, 234, "2024-01-05", 7],
      ["13", 3245, 67, "2024-01-13", 7],
      ["14", 2134, 54, "2024-01-15", 6],
      ["15", 1987, 48, "2024-01-16", 7],
    ]);
    expect(jobCatalogue[3].skills).toEqual([
      "Kubernetes", "Terraform", "AWS", "GCP", "Azure", "Go", "Python", "CI/CD",
    ]);
    expect(jobCatalogue[2].location).toBe("Malmö");
    expect(jobCatalogue[0].description).toBe(
      "Lead product development for Kahoot!'s educational platform. Work with cross-functional teams to deliver engaging learning experiences for millions of users worldwide.",
    );
    expect(jobCatalogue[6].requirements[4]).toBe("Relevant certifications (CISSP, CEH, etc.)");
    expect(jobCatalogue[7].benefits[1]).toBe("Learning budget €2000/year");
  });

  it("uses only the listed work modes, levels, job types and countries", () => {
    const count = (field: keyof JobPosting) => {
      const counts: Record<string, number> = {};
      for (const p of jobCatalogue) counts[String(p[field])] = (counts[String(p[field])] ?? 0) + 1;
      return counts;
    };
    expect(count("workMode")).toEqual({ Hybrid: 10, Remote: 5 });
    expect(count("experienceLevel")).toEqual({ Senior: 7, "Mid-Level": 8 });
    expect(count("country")).toEqual({ Norway: 2, Sweden: 6, Finland: 5, Denmark: 2 });
    expect(Object.keys(count("jobType")).sort()).toHaveLength(10);
  });

  it("cannot be changed at run time", () => {
    expect(Object.isFrozen(jobCatalogue)).toBe(true);
    expect(Object.isFrozen(jobCatalogue[0])).toBe(true);
    expect(Object.isFrozen(jobCatalogue[0].skills)).toBe(true);
  });
});

describe("filter tables", () => {
  it("list their options in display order with label keys of the translation table", () => {
    expect(countryOptions.map((o) => [o.id, o.labelKey])).toEqual([
      ["all", "allCountries"], ["sweden", "sweden"], ["finland", "finland"], ["norway", "norway"],
      ["denmark", "denmark"], ["iceland", "iceland"], ["netherlands", "netherlands"],
      ["germany", "germany"], ["estonia", "estonia"],
    ]);
    expect(jobTypeOptions.map((o) => [o.id, o.labelKey])).toEqual([
      ["all", "allJobTypes"], ["frontend", "frontend"], ["backend", "backend"], ["fullstack", "fullstack"],
      ["devops", "devops"], ["datascience", "dataScience"], ["productmanager", "productManager"],
      ["designer", "designer"], ["mobile", "mobile"], ["qa", "qa"], ["security", "security"],
    ]);
    for (const option of [...countryOptions, ...jobTypeOptions]) {
      expect(translations.en[option.labelKey]).toBeTruthy();
    }
  });

  it.each([
    ["all", "all", ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"]],
    ["sweden", "all", ["2", "3", "5", "9", "11", "12"]],
    ["finland", "all", ["4", "6", "7", "14", "15"]],
    ["norway", "all", ["1", "10"]],
    ["denmark", "all", ["8", "13"]],
    ["iceland", "all", []],
    ["netherlands", "all", []],
    ["germany", "all", []],
    ["estonia", "all", []],
    ["all", "frontend", ["11"]],
    ["all", "backend", ["5", "8"]],
    ["all", "fullstack", ["12"]],
    ["all", "devops", ["4", "13"]],
    ["all", "datascience", ["3", "6", "10"]],
    ["all", "productmanager", ["1", "2"]],
    ["all", "designer", ["14"]],
    ["all", "mobile", ["9"]],
    ["all", "qa", ["15"]],
    ["all", "security", ["7"]],
    ["sweden", "datascience", ["3"]],
    ["finland", "devops", ["4"]],
    ["denmark", "backend", ["8"]],
    ["norway", "frontend", []],
    ["Sweden", "all", ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"]],
    ["sweden", "dataScience", ["2", "3", "5", "9", "11", "12"]],
  ])("country %s with job type %s gives %j", (country, jobType, expected) => {
    expect(ids(filterJobs(country, jobType))).toEqual(expected);
  });

  it("compares whole values exactly", () => {
    const posting = { ...jobCatalogue[0], country: "norway", jobType: "Product-Manager" };
    expect(ids(filterJobs("norway", "all", [posting]))).toEqual([]);
    expect(ids(filterJobs("all", "productmanager", [posting]))).toEqual([]);
    expect(ids(filterJobs("all", "all", [posting]))).toEqual(["1"]);
  });
});

describe("rankByViews", () => {
  it("orders a copy by views, highest first", () => {
    const ranked = rankByViews(jobCatalogue);
    expect(ids(ranked)).toEqual(["12", "9", "11", "4", "8", "3", "13", "1", "5", "7", "14", "15", "2", "10", "6"]);
    expect(ranked[0].views).toBe(6789);
    expect(ranked[14].views).toBe(1654);
    expect(ids(jobCatalogue)[0]).toBe("1");
  });

  it("keeps catalogue order between equal counts", () => {
    const tied = [
      { ...jobCatalogue[0], id: "a", views: 5 },
      { ...jobCatalogue[1], id: "b", views: 9 },
      { ...jobCatalogue[2], id: "c", views: 5 },
    ];
    expect(ids(rankByViews(tied))).toEqual(["b", "a", "c"]);
  });
});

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
