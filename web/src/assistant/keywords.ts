// The assistant's English keyword tables and the classification of a question by them. Order matters:
// the first key of a table with a keyword found in the question wins, wherever the word stands.

export interface KeywordRow<Key extends string> {
  key: Key;
  /** Lower-case texts, each tested as a substring of the lower-cased question. */
  keywords: readonly string[];
  /** The catalogue value the key selects. */
  value: string;
}

export type LevelKey = "junior" | "mid" | "senior";
export type JobTypeKey =
  | "frontend"
  | "backend"
  | "fullstack"
  | "devops"
  | "dataScience"
  | "productManager"
  | "designer"
  | "mobile";
export type CountryKey = "sweden" | "finland" | "norway" | "denmark" | "iceland";

/** Compared with a posting's `experienceLevel`. */
export const levelKeywords: readonly KeywordRow<LevelKey>[] = [
  { key: "junior", keywords: ["junior", "entry", "graduate", "new", "beginner", "first job"], value: "Junior" },
  { key: "mid", keywords: ["mid", "intermediate", "3 years", "4 years", "5 years"], value: "Mid-Level" },
  { key: "senior", keywords: ["senior", "experienced", "lead", "principal", "architect"], value: "Senior" },
];

/** Compared with a posting's `jobType`. "Security" and "QA/Testing" have no key. */
export const jobTypeKeywords: readonly KeywordRow<JobTypeKey>[] = [
  { key: "frontend", keywords: ["frontend", "front-end", "react", "vue", "angular", "ui", "ux"], value: "Frontend" },
  { key: "backend", keywords: ["backend", "back-end", "api", "server", "database"], value: "Backend" },
  { key: "fullstack", keywords: ["fullstack", "full-stack", "full stack"], value: "Full Stack" },
  { key: "devops", keywords: ["devops", "cloud", "kubernetes", "aws", "azure", "infrastructure"], value: "DevOps" },
  { key: "dataScience", keywords: ["data", "machine learning", "ml", "ai", "analytics"], value: "Data Science" },
  { key: "productManager", keywords: ["product", "pm", "product manager"], value: "Product Manager" },
  { key: "designer", keywords: ["designer", "design", "figma", "ux", "ui"], value: "Designer" },
  { key: "mobile", keywords: ["mobile", "ios", "android", "react native", "flutter"], value: "Mobile" },
];

/** Compared with a posting's `country`. */
export const countryKeywords: readonly KeywordRow<CountryKey>[] = [
  { key: "sweden", keywords: ["sweden", "swedish", "stockholm", "malm\u00f6", "gothenburg"], value: "Sweden" },
  { key: "finland", keywords: ["finland", "finnish", "helsinki", "espoo"], value: "Finland" },
  { key: "norway", keywords: ["norway", "norwegian", "oslo", "bergen"], value: "Norway" },
  { key: "denmark", keywords: ["denmark", "danish", "copenhagen", "aarhus"], value: "Denmark" },
  { key: "iceland", keywords: ["iceland", "icelandic", "reykjavik"], value: "Iceland" },
];

/**
 * The question as every rule and table reads it: the default Unicode lower-case mapping, the same in
 * every locale (toLowerCase, never toLocaleLowerCase), and nothing else changed.
 */
export function normalise(question: string): string {
  return question.toLowerCase();
}

/** Whether any of the words occurs as a substring of the already lower-cased text. */
export function containsAny(lowered: string, words: readonly string[]): boolean {
  return words.some((word) => lowered.includes(word));
}

function firstMatch<Key extends string>(table: readonly KeywordRow<Key>[], text: string): KeywordRow<Key> | undefined {
  const lowered = normalise(text);
  return table.find((row) => containsAny(lowered, row.keywords));
}

export function matchLevel(text: string): KeywordRow<LevelKey> | undefined {
  return firstMatch(levelKeywords, text);
}

export function matchJobType(text: string): KeywordRow<JobTypeKey> | undefined {
  return firstMatch(jobTypeKeywords, text);
}

export function matchCountry(text: string): KeywordRow<CountryKey> | undefined {
  return firstMatch(countryKeywords, text);
}

/** The first level key with a keyword in the text, or undefined. */
export function classifyLevel(text: string): LevelKey | undefined {
  return matchLevel(text)?.key;
}

/** The first job-type key with a keyword in the text, or undefined. */
export function classifyJobType(text: string): JobTypeKey | undefined {
  return matchJobType(text)?.key;
}

/** The first country key with a keyword in the text, or undefined. */
export function classifyCountry(text: string): CountryKey | undefined {
  return matchCountry(text)?.key;
}
