// The job catalogue and everything that reads it the same way on every page: filter tables, filtering,
// ranking, chip colours, view counts and posting dates.
export { jobCatalogue, type JobPosting } from "./postings";
export { countryOptions, jobTypeOptions, filterJobs, rankByViews, type FilterOption } from "./filters";
export { workModeClasses, levelClasses, formatViews } from "./display";
export { shortPostedDate, longPostedDate } from "./dates";
