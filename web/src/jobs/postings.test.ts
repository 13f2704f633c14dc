import { describe, expect, it } from "vitest";
import { jobCatalogue, type JobPosting } from "./postings";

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
