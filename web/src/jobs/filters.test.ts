import { describe, expect, it } from "vitest";
import { translations } from "../i18n/translations";
import { countryOptions, filterJobs, jobTypeOptions, rankByViews } from "./filters";
import { jobCatalogue, type JobPosting } from "./postings";

const ids = (postings: readonly JobPosting[]) => postings.map((posting) => posting.id);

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
