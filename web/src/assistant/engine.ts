// The assistant's answers: a local, rule-based responder with no state. A question holding one of the
// rule words gets a fixed answer; any other question gets the most viewed postings of the catalogue
// that match the level, job type and country it names.
import type { Translation, TranslationKey } from "../i18n/translations";
import { jobCatalogue, type JobPosting } from "../jobs/catalogue";
import { containsAny, matchCountry, matchJobType, matchLevel, normalise } from "./keywords";

export { classifyCountry, classifyJobType, classifyLevel, countryKeywords, jobTypeKeywords, levelKeywords } from "./keywords";

/** A uniform source of numbers in [0, 1). */
export type RandomSource = () => number;

const salaryWords = ["salary", "pay", "compensation"];
const salaryExemption = "negotiate";
const interviewWords = ["interview", "prepare", "preparation"];
const skillsWords = ["skill", "learn", "technology", "stack"];
const remoteWords = ["remote", "work from home", "wfh"];

// A fixed answer: groups of translation keys; the texts of a group stand on consecutive lines and the
// groups are separated by a blank line.
type FixedAnswer = readonly (readonly TranslationKey[])[];

export const salaryAnswer: FixedAnswer = [["salaryResponseTitle"], ["salaryResponseAverage"], ["salaryResponseQuestion"]];

export const interviewAnswer: FixedAnswer = [
  ["interviewResponseTitle"],
  ["interviewResponseBeginner", "interviewResponseIntermediate", "interviewResponseAdvanced"],
  [
    "interviewResponseKeyTips",
    "interviewResponseTip1",
    "interviewResponseTip2",
    "interviewResponseTip3",
    "interviewResponseTip4",
    "interviewResponseTip5",
  ],
  ["interviewResponseRemember"],
];

export const skillsAnswer: FixedAnswer = [
  ["skillsResponseTitle"],
  ["skillsResponseEssential"],
  ["skillsResponseFrontend"],
  ["skillsResponseBackend"],
  ["skillsResponseProTip"],
  ["skillsResponseQuestion"],
];

export const remoteAnswer: FixedAnswer = [
  ["remoteResponseTitle"],
  ["remoteResponseWhatItMeans"],
  ["remoteResponseBenefits", "remoteResponseBenefit1", "remoteResponseBenefit2", "remoteResponseBenefit3", "remoteResponseBenefit4"],
  ["remoteResponseExample"],
  ["remoteResponseCheckOut"],
];

export const noResultsAnswer: FixedAnswer = [
  ["noResultsResponse"],
  ["noResultsTryAsking1", "noResultsTryAsking2", "noResultsTryAsking3", "noResultsTryAsking4"],
  ["noResultsOrAsk"],
];

/** The closing tips of a recommendation, one picked at random. */
export const tipKeys: readonly TranslationKey[] = [
  "tipPrepareResume",
  "tipResearchCompany",
  "tipPracticeInterview",
  "tipCheckJobs",
  "tipNetworking",
];

const skillsShown = 4;

export function writeFixedAnswer(answer: FixedAnswer, t: Translation): string {
  return answer.map((group) => group.map((key) => t[key]).join("\n")).join("\n\n");
}

/**
 * The reply to one question. `t` is the text table of the language in use; `random` is drawn exactly
 * twice for a recommendation (the count, then the tip) and never otherwise. The reply never ends with a
 * line feed.
 */
export function composeReply(
  question: string,
  t: Translation,
  random: RandomSource = Math.random,
  postings: readonly JobPosting[] = jobCatalogue,
): string {
  const lowered = normalise(question);
  if (containsAny(lowered, salaryWords) && !lowered.includes(salaryExemption)) return writeFixedAnswer(salaryAnswer, t);
  if (containsAny(lowered, interviewWords)) return writeFixedAnswer(interviewAnswer, t);
  if (containsAny(lowered, skillsWords)) return writeFixedAnswer(skillsAnswer, t);
  if (containsAny(lowered, remoteWords)) return writeFixedAnswer(remoteAnswer, t);
  return recommend(question, t, random, postings);
}

function recommend(question: string, t: Translation, random: RandomSource, postings: readonly JobPosting[]): string {
  const level = matchLevel(question);
  const jobType = matchJobType(question);
  const country = matchCountry(question);

  let kept = [...postings];
  if (level) kept = kept.filter((posting) => posting.experienceLevel === level.value);
  if (jobType) kept = kept.filter((posting) => posting.jobType === jobType.value);
  if (country) kept = kept.filter((posting) => posting.country === country.value);
  if (kept.length === 0) return writeFixedAnswer(noResultsAnswer, t);

  // Array.prototype.sort is stable: equal view counts keep their catalogue order.
  kept.sort((a, b) => b.views - a.views);
  const count = Math.floor(random() * 2) + 3;
  const shown = kept.slice(0, count);
  const tip = t[tipKeys[Math.floor(random() * tipKeys.length)]];

  const heading = writeHeading(t, level?.key, jobType?.key, country?.key);
  const blocks = shown.map((posting, index) => writePosting(posting, index + 1) + "\n\n").join("");
  return `${heading}\n\n${blocks}${t.tipStart} ${tip}\n\n${t.wantMore}`;
}

/** The heading line of a recommendation; the keys are printed as the tables write them. */
function writeHeading(t: Translation, level?: string, jobType?: string, country?: string): string {
  if (jobType && level && country) {
    return `${t.recommendPerfect} **${jobType}** positions for **${level}** level in **${country}**! ${t.recommendHere}`;
  }
  if (jobType && level) return `${t.recommendGreat} **${jobType}** roles for **${level}** level! ${t.recommendHere}`;
  if (jobType && country) return `${t.recommendAwesome} **${jobType}** opportunities in **${country}**! ${t.recommendHere}`;
  if (jobType) return `${t.recommendGreat} **${jobType}** positions! ${t.recommendHere}`;
  if (country) return `${t.recommendAwesome} tech jobs in **${country}**! ${t.recommendHere}`;
  return t.recommendHere;
}

/** One numbered posting block, without its trailing blank line. The lines are English in every language. */
function writePosting(posting: JobPosting, number: number): string {
  const lines = [
    `**${number}. ${posting.title}** at ${posting.company}`,
    `   \u{1F4CD} ${posting.location}, ${posting.country}`,
    `   \u{1F4BC} ${posting.experienceLevel} | ${posting.workMode}`,
  ];
  if (posting.salary !== "") lines.push(`   \u{1F4B0} ${posting.salary}`);
  const more = posting.skills.length - skillsShown;
  const skills = posting.skills.slice(0, skillsShown).join(", ") + (more > 0 ? ` +${more} more` : "");
  lines.push(`   \u{1F527} Skills: ${skills}`);
  return lines.join("\n");
}
