// The jobs page's two filter tables (country, job type) and the filtering and ranking of postings.
import type { TranslationKey } from "../i18n/translations";
import { jobCatalogue, type JobPosting } from "./postings";

export interface FilterOption {
  /** The value the jobs page keeps as the row's selection. */
  id: string;
  labelKey: TranslationKey;
  filter: (posting: JobPosting) => boolean;
}

const everyPosting = () => true;

/**
 * A filter table: first the option that sets no condition, then one option per row, matching the postings
 * whose `field` holds the row's value.
 */
function optionTable(
  allLabelKey: TranslationKey,
  field: "country" | "jobType",
  rows: readonly (readonly [id: string, labelKey: TranslationKey, value: string])[],
): readonly FilterOption[] {
  return Object.freeze([
    { id: "all", labelKey: allLabelKey, filter: everyPosting },
    ...rows.map(([id, labelKey, value]) => ({
      id,
      labelKey,
      filter: (posting: JobPosting) => posting[field] === value,
    })),
  ]);
}

export const countryOptions = optionTable("allCountries", "country", [
  ["sweden", "sweden", "Sweden"],
  ["finland", "finland", "Finland"],
  ["norway", "norway", "Norway"],
  ["denmark", "denmark", "Denmark"],
  ["iceland", "iceland", "Iceland"],
  ["netherlands", "netherlands", "Netherlands"],
  ["germany", "germany", "Germany"],
  ["estonia", "estonia", "Estonia"],
]);

export const jobTypeOptions = optionTable("allJobTypes", "jobType", [
  ["frontend", "frontend", "Frontend"],
  ["backend", "backend", "Backend"],
  ["fullstack", "fullstack", "Full Stack"],
  ["devops", "devops", "DevOps"],
  ["datascience", "dataScience", "Data Science"],
  ["productmanager", "productManager", "Product Manager"],
  ["designer", "designer", "Designer"],
  ["mobile", "mobile", "Mobile"],
  ["qa", "qa", "QA/Testing"],
  ["security", "security", "Security"],
]);

/**
 * The postings that pass both selected options, in catalogue order. An id that names no option of its
 * table sets no condition.
 */
export function filterJobs(
  countryId: string,
  jobTypeId: string,
  postings: readonly JobPosting[] = jobCatalogue,
): JobPosting[] {
  const country = countryOptions.find((option) => option.id === countryId);
  const jobType = jobTypeOptions.find((option) => option.id === jobTypeId);
  return postings.filter(
    (posting) => (!country || country.filter(posting)) && (!jobType || jobType.filter(posting)),
  );
}

/** A copy of the postings ordered by views, highest first; equal counts keep their order. */
export function rankByViews(postings: readonly JobPosting[]): JobPosting[] {
  return [...postings].sort((a, b) => b.views - a.views);
}
