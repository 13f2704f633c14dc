// The lines under a posting's title that the job card and the detail view both show, each in its own size:
// where the posting is, and its work mode, experience level and job type as chips.
import { MapPin } from "lucide-react";
import { levelClasses, workModeClasses, type JobPosting } from "./catalogue";

/** "City, Country" after a map pin. */
export function PostingPlace({ job, className, iconSize }: { job: JobPosting; className: string; iconSize: number }) {
  return (
    <div className={className}>
      <MapPin size={iconSize} />
      <span>{`${job.location}, ${job.country}`}</span>
    </div>
  );
}

/**
 * The work mode and the experience level in their own colours, then the job type in `jobTypeColours`; every
 * chip has the classes of `chip`.
 */
export function PostingChips({
  job,
  className,
  chip,
  jobTypeColours,
}: {
  job: JobPosting;
  className: string;
  chip: string;
  jobTypeColours: string;
}) {
  return (
    <div className={className}>
      <span className={`${chip} ${workModeClasses(job.workMode)}`}>{job.workMode}</span>
      <span className={`${chip} ${levelClasses(job.experienceLevel)}`}>{job.experienceLevel}</span>
      <span className={`${chip} ${jobTypeColours}`}>{job.jobType}</span>
    </div>
  );
}
