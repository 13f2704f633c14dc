import { describe, expect, it } from "vitest";
import { translations, type Translation } from "../i18n/translations";
import { jobCatalogue, type JobPosting } from "../jobs/catalogue";
import { classifyCountry, classifyJobType, classifyLevel, composeReply } from "./engine";

const id = translations.id;
const en = translations.en;

/** A random source that hands out the given values in order and records how often it was drawn. */
function draws(...values: number[]) {
  const source = Object.assign(
    () => {
      if (source.count >= values.length) throw new Error("drawn more often than expected");
      return values[source.count++];
    },
    { count: 0 },
  );
  return source;
}

const noDraws = () => {
  throw new Error("a fixed answer draws nothing");
};

// The fixed answers, written out from their keys: lines within a group, a blank line between groups.
const salaryText = (t: Translation) =>
  [t.salaryResponseTitle, t.salaryResponseAverage, t.salaryResponseQuestion].join("\n\n");
const interviewText = (t: Translation) =>
  [
    t.interviewResponseTitle,
    [t.interviewResponseBeginner, t.interviewResponseIntermediate, t.interviewResponseAdvanced].join("\n"),
    [
      t.interviewResponseKeyTips,
      t.interviewResponseTip1,
      t.interviewResponseTip2,
      t.interviewResponseTip3,
      t.interviewResponseTip4,
      t.interviewResponseTip5,
    ].join("\n"),
    t.interviewResponseRemember,
  ].join("\n\n");
const skillsText = (t: Translation) =>
  [
    t.skillsResponseTitle,
    t.skillsResponseEssential,
    t.skillsResponseFrontend,
    t.skillsResponseBackend,
    t.skillsResponseProTip,
    t.skillsResponseQuestion,
  ].join("\n\n");
const remoteText = (t: Translation) =>
  [
    t.remoteResponseTitle,
    t.remoteResponseWhatItMeans,
    [
      t.remoteResponseBenefits,
      t.remoteResponseBenefit1,
      t.remoteResponseBenefit2,
      t.remoteResponseBenefit3,
      t.remoteResponseBenefit4,
    ].join("\n"),
    t.remoteResponseExample,
    t.remoteResponseCheckOut,
  ].join("\n\n");
const noResultsText = (t: Translation) =>
  [
    t.noResultsResponse,
    [t.noResultsTryAsking1, t.noResultsTryAsking2, t.noResultsTryAsking3, t.noResultsTryAsking4].join("\n"),
    t.noResultsOrAsk,
  ].join("\n\n");

const tips = (t: Translation) => [t.tipPrepareResume, t.tipResearchCompany, t.tipPracticeInterview, t.tipCheckJobs, t.tipNetworking];

function posting(postingId: string): JobPosting {
  const found = jobCatalogue.find((candidate) => candidate.id === postingId);
  if (!found) throw new Error(`no posting ${postingId}`);
  return found;
}

function blockText(p: JobPosting, n: number): string {
  let text = `**${n}. ${p.title}** at ${p.company}\n`;
  text += `   📍 ${p.location}, ${p.country}\n`;
  text += `   💼 ${p.experienceLevel} | ${p.workMode}\n`;
  if (p.salary) text += `   💰 ${p.salary}\n`;
  text += `   🔧 Skills: ${p.skills.slice(0, 4).join(", ")}`;
  if (p.skills.length > 4) text += ` +${p.skills.length - 4} more`;
  return text + "\n\n";
}

function recommendationText(t: Translation, heading: string, postings: readonly JobPosting[], tip: number): string {
  return `${heading}\n\n${postings.map((p, i) => blockText(p, i + 1)).join("")}${t.tipStart} ${tips(t)[tip]}\n\n${t.wantMore}`;
}

describe("composeReply: fixed answers", () => {
  const cases: [string, (t: Translation) => string][] = [
    ["What is the salary for a developer?", salaryText],
    ["WHAT IS THE SALARY FOR A DEVELOPER?", salaryText],
    ["payment in Stockholm", salaryText],
    ["compensation", salaryText],
    ["salary and interview tips", salaryText],
    ["negotiating my salary", salaryText],
    ["salary, interview, negotiate", interviewText],
    ["How to prepare for an interview", interviewText],
    ["interview preparation", interviewText],
    ["which technology should I use", skillsText],
    ["skills for senior devops in Denmark", skillsText],
    ["I want to learn", skillsText],
    ["fullstack jobs", skillsText],
    ["full-stack jobs", skillsText],
    ["full stack jobs", skillsText],
    ["machine learning jobs", skillsText],
    ["Remote jobs in Finland", remoteText],
    ["WFH", remoteText],
    ["can I work from home?", remoteText],
    ["negotiate remote work", remoteText],
  ];

  it.each(cases)("%j", (question, expected) => {
    for (const t of [id, en]) expect(composeReply(question, t, noDraws)).toBe(expected(t));
  });

  it("writes the remote answer line by line", () => {
    expect(composeReply("remote", en, noDraws)).toBe(
      "Remote Work in Tech\n\nRemote work allows you to work from anywhere, offering flexibility and better work-life balance.\n\nBenefits:\n✓ Work from anywhere - home, café, or while traveling\n✓ Save time and money on commuting\n✓ Better work-life balance and flexibility\n✓ Access to international opportunities\n\nMany EU companies offer fully remote or hybrid work options, especially in tech.\n\nCheck out our remote job listings!",
    );
  });
});

describe("composeReply: recommendations", () => {
  it("answers senior DevOps in Denmark with the one Unity posting", () => {
    expect(composeReply("Senior DevOps jobs in Denmark", id, draws(0.7, 0.65))).toBe(
      "Sempurna! Saya menemukan **devops** positions for **senior** level in **denmark**! peluang untuk Anda:\n\n**1. DevOps Engineer** at Unity Technologies\n   📍 Copenhagen, Denmark\n   💼 Senior | Hybrid\n   💰 €70,000 - €90,000\n   🔧 Skills: Kubernetes, Docker, Terraform, Jenkins +3 more\n\nTips pro: Periksa daftar pekerjaan kami setiap hari untuk peluang baru\n\nIngin rekomendasi lainnya? Tanyakan saja!",
    );
    expect(composeReply("senior devops denmark", en, draws(0.1, 0))).toBe(
      "Perfect! I found great **devops** positions for **senior** level in **denmark**! opportunities for you:\n\n**1. DevOps Engineer** at Unity Technologies\n   📍 Copenhagen, Denmark\n   💼 Senior | Hybrid\n   💰 €70,000 - €90,000\n   🔧 Skills: Kubernetes, Docker, Terraform, Jenkins +3 more\n\nPro tip: Keep your resume updated and tailored to each role\n\nWant more recommendations? Just ask!",
    );
  });

  // Question, heading, and every posting that matches, most viewed first.
  const cases: [string, (t: Translation) => string, string[]][] = [
    ["senior frontend", (t) => `${t.recommendGreat} **frontend** roles for **senior** level! ${t.recommendHere}`, ["11"]],
    ["backend in Copenhagen", (t) => `${t.recommendAwesome} **backend** opportunities in **denmark**! ${t.recommendHere}`, ["8"]],
    ["database jobs", (t) => `${t.recommendGreat} **backend** positions! ${t.recommendHere}`, ["8", "5"]],
    ["ui jobs", (t) => `${t.recommendGreat} **frontend** positions! ${t.recommendHere}`, ["11"]],
    ["ux jobs", (t) => `${t.recommendGreat} **frontend** positions! ${t.recommendHere}`, ["11"]],
    ["react native", (t) => `${t.recommendGreat} **frontend** positions! ${t.recommendHere}`, ["11"]],
    ["figma designer", (t) => `${t.recommendGreat} **designer** positions! ${t.recommendHere}`, ["14"]],
    ["product manager", (t) => `${t.recommendGreat} **productManager** positions! ${t.recommendHere}`, ["1", "2"]],
    ["development", (t) => `${t.recommendGreat} **productManager** positions! ${t.recommendHere}`, ["1", "2"]],
    ["html", (t) => `${t.recommendGreat} **dataScience** positions! ${t.recommendHere}`, ["3", "10", "6"]],
    ["email me", (t) => `${t.recommendGreat} **dataScience** positions! ${t.recommendHere}`, ["3", "10", "6"]],
    ["tech", (t) => t.recommendHere, ["12", "9", "11", "4", "8", "3", "13", "1", "5", "7", "14", "15", "2", "10", "6"]],
    ["preparing", (t) => t.recommendHere, ["12", "9", "11", "4", "8", "3", "13", "1", "5", "7", "14", "15", "2", "10", "6"]],
    ["salary, negotiate", (t) => t.recommendHere, ["12", "9", "11", "4", "8", "3", "13", "1", "5", "7", "14", "15", "2", "10", "6"]],
    ["senior", (t) => t.recommendHere, ["11", "4", "3", "13", "1", "7", "10"]],
    ["SENIOR", (t) => t.recommendHere, ["11", "4", "3", "13", "1", "7", "10"]],
    ["leadership", (t) => t.recommendHere, ["11", "4", "3", "13", "1", "7", "10"]],
    ["mid-level in Finland", (t) => `${t.recommendAwesome} tech jobs in **finland**! ${t.recommendHere}`, ["14", "15", "6"]],
    ["JOBS IN MALMÖ", (t) => `${t.recommendAwesome} tech jobs in **sweden**! ${t.recommendHere}`, ["12", "9", "11", "3", "5", "2"]],
    ["Mobile developer", (t) => `${t.recommendGreat} **mobile** positions! ${t.recommendHere}`, ["9"]],
  ];

  it.each(cases)("%j", (question, heading, matching) => {
    for (const t of [id, en]) {
      for (const [countDraw, count] of [[0, 3], [0.4999, 3], [0.5, 4], [0.9999, 4]]) {
        const shown = matching.slice(0, count).map(posting);
        expect(composeReply(question, t, draws(countDraw, 0.5))).toBe(recommendationText(t, heading(t), shown, 2));
      }
    }
  });

  it.each([
    ["junior roles"],
    ["Graduate jobs in Oslo"],
    ["any news?"],
    ["jobs in Reykjavik"],
    ["senior frontend in Iceland"],
  ])("%j gets the no-results answer without drawing", (question) => {
    for (const t of [id, en]) expect(composeReply(question, t, noDraws)).toBe(noResultsText(t));
  });

  it("picks the tip at floor(r × 5) from the second draw", () => {
    tips(id).forEach((tip, index) => {
      const random = draws(0, index / 5 + 0.1);
      expect(composeReply("senior frontend", id, random)).toBe(
        recommendationText(id, `${id.recommendGreat} **frontend** roles for **senior** level! ${id.recommendHere}`, [posting("11")], index),
      );
      expect(random.count).toBe(2);
      expect(tip).not.toBe("");
    });
  });

  it("draws the count first, then the tip", () => {
    const countFirst = composeReply("senior", en, draws(0.9, 0));
    const tipFirst = composeReply("senior", en, draws(0, 0.9));
    const senior = ["11", "4", "3", "13"].map(posting);
    expect(countFirst).toBe(recommendationText(en, en.recommendHere, senior, 0));
    expect(tipFirst).toBe(recommendationText(en, en.recommendHere, senior.slice(0, 3), 4));
  });

  it("lists short skill lists whole, leaves out an empty salary and keeps equal views in order", () => {
    const base = posting("11");
    const postings: JobPosting[] = [
      { ...base, id: "a", title: "Alpha", views: 10, salary: "", skills: ["A", "B", "C", "D"] },
      { ...base, id: "b", title: "Beta", views: 20, skills: ["A"] },
      { ...base, id: "c", title: "Gamma", views: 10, skills: ["A", "B", "C", "D", "E"] },
    ];
    expect(composeReply("frontend", en, draws(0.9, 0), postings)).toBe(
      "Great! Here are some **frontend** positions! opportunities for you:\n\n" +
        "**1. Beta** at Klarna\n   📍 Stockholm, Sweden\n   💼 Senior | Hybrid\n   💰 €70,000 - €95,000\n   🔧 Skills: A\n\n" +
        "**2. Alpha** at Klarna\n   📍 Stockholm, Sweden\n   💼 Senior | Hybrid\n   🔧 Skills: A, B, C, D\n\n" +
        "**3. Gamma** at Klarna\n   📍 Stockholm, Sweden\n   💼 Senior | Hybrid\n   💰 €70,000 - €95,000\n   🔧 Skills: A, B, C, D +1 more\n\n" +
        "Pro tip: Keep your resume updated and tailored to each role\n\nWant more recommendations? Just ask!",
    );
  });

  it("leaves the catalogue untouched", () => {
    const before = jobCatalogue.map((p) => p.id);
    composeReply("anything", en, draws(0.9, 0));
    expect(jobCatalogue.map((p) => p.id)).toEqual(before);
  });
});

describe("composeReply: the Indonesian quick prompts", () => {
  const dataScience = `${id.recommendGreat} **dataScience** positions! ${id.recommendHere}`;
  const cases: [string, string | null, string[]][] = [
    [id.quickPrompt1, dataScience, ["3", "10", "6"]],
    [id.quickPrompt2, `${id.recommendGreat} **frontend** positions! ${id.recommendHere}`, ["11"]],
    [id.quickPrompt3, `${id.recommendGreat} **backend** positions! ${id.recommendHere}`, ["8", "5"]],
    [id.quickPrompt4, null, []],
    [id.quickPrompt5, `${id.recommendGreat} **devops** positions! ${id.recommendHere}`, ["4", "13"]],
  ];

  it.each(cases)("%j", (question, heading, matching) => {
    if (heading === null) {
      expect(composeReply(question, id, noDraws)).toBe(remoteText(id));
      return;
    }
    expect(composeReply(question, id, draws(0.99, 0.99))).toBe(recommendationText(id, heading, matching.map(posting), 4));
  });
});

describe("classification", () => {
  const cases: [string, string | undefined, string | undefined, string | undefined][] = [
    ["", undefined, undefined, undefined],
    ["Senior DevOps in Denmark", "senior", "devops", "denmark"],
    ["junior or senior", "junior", undefined, undefined],
    ["senior junior", "junior", undefined, undefined],
    ["news", "junior", undefined, undefined],
    ["first job", "junior", undefined, undefined],
    ["first  job", undefined, undefined, undefined],
    ["midsummer", "mid", undefined, undefined],
    ["5 years", "mid", undefined, undefined],
    ["leadership", "senior", undefined, undefined],
    ["ui", undefined, "frontend", undefined],
    ["ux designer", undefined, "frontend", undefined],
    ["react native", undefined, "frontend", undefined],
    ["database", undefined, "backend", undefined],
    ["full stack", undefined, "fullstack", undefined],
    ["azure", undefined, "devops", undefined],
    ["html", undefined, "dataScience", undefined],
    ["email", undefined, "dataScience", undefined],
    ["product manager", undefined, "productManager", undefined],
    ["development", undefined, "productManager", undefined],
    ["figma", undefined, "designer", undefined],
    ["flutter", undefined, "mobile", undefined],
    ["MALMÖ", undefined, undefined, "sweden"],
    ["Copenhagen or Oslo", undefined, undefined, "norway"],
    ["Helsinki and Stockholm", undefined, undefined, "sweden"],
    ["REYKJAVIK", undefined, undefined, "iceland"],
    ["Swedia", undefined, undefined, undefined],
  ];

  it.each(cases)("%j", (text, level, jobType, country) => {
    expect([classifyLevel(text), classifyJobType(text), classifyCountry(text)]).toEqual([level, jobType, country]);
  });
});
