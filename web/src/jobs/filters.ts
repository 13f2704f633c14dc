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

function countryIs(country: string): (posting: JobPosting) => boolean {
  return (posting) => posting.country === country;
}

function jobTypeIs(jobType: string): (posting: JobPosting) => boolean {
  return (posting) => posting.jobType === jobType;
}

export const countryOptions: readonly FilterOption[] = Object.freeze([
  { id: "all", labelKey: "allCountries", filter: everyPosting },
  { id: "sweden", labelKey: "sweden", filter: countryIs("Sweden") },
  { id: "finland", labelKey: "finland", filter: countryIs("Finland") },
  { id: "norway", labelKey: "norway", filter: countryIs("Norway") },
  { id: "denmark", labelKey: "denmark", filter: countryIs("Denmark") },
  { id: "iceland", labelKey: "iceland", filter: countryIs("Iceland") },
  { id: "netherlands", labelKey: "netherlands", filter: countryIs("Netherlands") },
  { id: "germany", labelKey: "germany", filter: countryIs("Germany") },
  { id: "estonia", labelKey: "estonia", filter: countryIs("Estonia") },
] satisfies FilterOption[]);

export const jobTypeOptions: readonly FilterOption[] = Object.freeze([
  { id: "all", labelKey: "allJobTypes", filter: everyPosting },
  { id: "frontend", labelKey: "frontend", filter: jobTypeIs("Frontend") },
  { id: "backend", labelKey: "backend", filter: jobTypeIs("Backend") },
  { id: "fullstack", labelKey: "fullstack", filter: jobTypeIs("Full Stack") },
  { id: "devops", labelKey: "devops", filter: jobTypeIs("DevOps") },
  { id: "datascience", labelKey: "dataScience", filter: jobTypeIs("Data Science") },
  { id: "productmanager", labelKey: "productManager", filter: jobTypeIs("Product Manager") },
  { id: "designer", labelKey: "designer", filter: jobTypeIs("Designer") },
  { id: "mobile", labelKey: "mobile", filter: jobTypeIs("Mobile") },
  { id: "qa", labelKey: "qa", filter: jobTypeIs("QA/Testing") },
  { id: "security", labelKey: "security", filter: jobTypeIs("Security") },
] satisfies FilterOption[]);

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
