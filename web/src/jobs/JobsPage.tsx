import { useState } from "react";
import { haptics } from "../haptics/HapticService";
import { useLang } from "../i18n/LanguageProvider";
import { countryOptions, filterJobs, jobTypeOptions, type FilterOption, type JobPosting } from "./catalogue";
import { JobCard } from "./JobCard";
import { JobDetail } from "./JobDetail";

// A filter change fades the list out, swaps the selection, then fades the list back in.
const swapAfterMs = 150;
const showAfterMs = 50;
const staggerMs = 50;

const chipClasses = "px-4 py-2 rounded-full text-sm font-medium transition-all duration-200 transform hover:scale-105";
const selectedChip = "bg-brand-green text-white shadow-lg";
const idleChip = "bg-white text-gray-700 hover:bg-brand-green-50 hover:text-brand-green-dark border border-gray-300";

/** The Jobs tab: heading, country and job-type chips, counter and the filtered list of postings. */
export function JobsPage() {
  const { t } = useLang();
  const [selectedJob, setSelectedJob] = useState<JobPosting | null>(null);
  const [selectedCountry, setSelectedCountry] = useState("all");
  const [selectedJobType, setSelectedJobType] = useState("all");
  const [isFiltering, setIsFiltering] = useState(false);

  // The timers are not cancelled: a quick second change runs its own steps beside the first.
  async function changeFilter(current: string, tapped: string, select: (id: string) => void) {
    if (tapped === current) return;
    await haptics.selection();
    setIsFiltering(true);
    setTimeout(() => {
      select(tapped);
      setTimeout(() => setIsFiltering(false), showAfterMs);
    }, swapAfterMs);
  }

  async function openJob(job: JobPosting) {
    await haptics.cardTap();
    setSelectedJob(job);
  }

  async function closeJob() {
    await haptics.navigation();
    setSelectedJob(null);
  }

  if (selectedJob) return <JobDetail job={selectedJob} onBack={closeJob} />;

  const visible = filterJobs(selectedCountry, selectedJobType);
  const filterRow = (heading: string, options: readonly FilterOption[], selected: string, select: (id: string) => void) => (
    <div>
      <h3 className="text-sm font-semibold text-gray-700 mb-2">{heading}</h3>
      <div className="flex flex-wrap gap-2">
        {options.map((option) => (
          <button
            key={option.id}
            type="button"
            onClick={() => void changeFilter(selected, option.id, select)}
            className={`${chipClasses} ${option.id === selected ? selectedChip : idleChip}`}
          >
            {t[option.labelKey]}
          </button>
        ))}
      </div>
    </div>
  );

  return (
    <div className="space-y-6 pb-safe-bottom">
      <div className="text-center">
        <h1 className="text-3xl font-bold text-gray-900 mb-2">{t.techJobsLibrary}</h1>
        <p className="text-gray-600">{t.findYourNextRole}</p>
      </div>

      {filterRow(t.country, countryOptions, selectedCountry, setSelectedCountry)}
      {filterRow(t.jobType, jobTypeOptions, selectedJobType, setSelectedJobType)}

      <p className="text-center text-sm text-gray-600">
        {`${t.showingJobs} ${visible.length} ${visible.length === 1 ? t.job : t.jobs_plural}`}
      </p>

      <div className={`space-y-4 transition-opacity duration-200 ${isFiltering ? "opacity-0" : "opacity-100"}`}>
        {visible.map((job, index) => (
          <div
            key={job.id}
            className={isFiltering ? "fade-in" : "fade-in animate-in"}
            style={{ animationDelay: `${index * staggerMs}ms`, animationFillMode: "both" }}
          >
            <JobCard job={job} onClick={() => void openJob(job)} />
          </div>
        ))}
      </div>

      {visible.length === 0 && !isFiltering && (
        <div className="text-center py-12 fade-in">
          <p className="text-lg font-semibold text-gray-700">{t.noJobsFound}</p>
          <p className="text-sm text-gray-500 mt-1">{t.adjustFilters}</p>
        </div>
      )}
    </div>
  );
}
