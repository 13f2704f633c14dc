// The lines under a posting's title that the job card and the detail view both show: where the posting is,
// then its work mode, experience level and job type as chips. Each view draws them in its own look.
import { MapPin } from "lucide-react";
import { levelClasses, workModeClasses, type JobPosting } from "./catalogue";

interface Look {
  place: string;
  pinSize: number;
  chipRow: string;
  chip: string;
  jobTypeColours: string;
}

const looks: Readonly<Record<"card" | "detail", Look>> = {
  card: {
    place: "flex items-center gap-1 text-gray-600 text-sm mb-3",
    pinSize: 16,
    chipRow: "flex flex-wrap gap-2 mb-3",
    chip: "px-3 py-1 rounded-full text-xs font-medium border",
    jobTypeColours: "bg-indigo-50 text-indigo-700 border border-indigo-200",
  },
  detail: {
    place: "flex items-center gap-2 text-gray-600 mb-4",
    pinSize: 18,
    chipRow: "flex flex-wrap gap-2 mb-4",
    chip: "px-3 py-1.5 rounded-full text-sm font-medium border",
    jobTypeColours: "bg-brand-green-50 text-brand-green-dark border border-brand-green",
  },
};

/**
 * "City, Country" after a map pin, then the chips: the work mode and the experience level in their own
 * colours, the job type in the look's.
 */
export function PostingSummary({ job, look }: { job: JobPosting; look: keyof typeof looks }) {
  const { place, pinSize, chipRow, chip, jobTypeColours } = looks[look];
  return (
    <>
      <div className={place}>
        <MapPin size={pinSize} />
        <span>{`${job.location}, ${job.country}`}</span>
      </div>
      <div className={chipRow}>
        <span className={`${chip} ${workModeClasses(job.workMode)}`}>{job.workMode}</span>
        <span className={`${chip} ${levelClasses(job.experienceLevel)}`}>{job.experienceLevel}</span>
        <span className={`${chip} ${jobTypeColours}`}>{job.jobType}</span>
      </div>
    </>
  );
}
