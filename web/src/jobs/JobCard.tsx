import { DollarSign, Eye, Users } from "lucide-react";
import { formatViews, shortPostedDate, type JobPosting } from "./catalogue";
import { PostingSummary } from "./PostingSummary";

const skillTag = "px-2 py-0.5 bg-gray-100 text-gray-700 rounded text-xs font-medium";
// The count of the skills not shown: a tag of the same shape in a lighter grey (one text colour only, as the
// stylesheet's order, not the class order, decides between two).
const moreSkillsTag = "px-2 py-0.5 bg-gray-100 text-gray-600 rounded text-xs font-medium";
const shownSkills = 4;

/** One posting in the jobs list; the whole card reacts to a tap. Its few words are English literals. */
export function JobCard({ job, onClick }: { job: JobPosting; onClick: () => void }) {
  const hiddenSkills = job.skills.length - shownSkills;
  return (
    <div
      className="bg-white rounded-xl shadow-md hover:shadow-xl transition-all duration-300 cursor-pointer border border-gray-200 hover:border-brand-green overflow-hidden transform hover:-translate-y-1"
      onClick={onClick}
    >
      <div className="p-5">
        <h3 className="text-lg font-bold text-gray-900 mb-1 line-clamp-1">{job.title}</h3>
        <p className="text-brand-green-dark font-semibold mb-2">{job.company}</p>
        <PostingSummary job={job} look="card" />

        {job.salary !== "" && (
          <div className="flex items-center gap-1 mb-3">
            <DollarSign size={16} className="text-green-600" />
            <span className="text-sm font-semibold text-green-700">{job.salary}</span>
          </div>
        )}

        <div className="flex flex-wrap gap-1.5 mb-3">
          {job.skills.slice(0, shownSkills).map((skill) => (
            <span key={skill} className={skillTag}>
              {skill}
            </span>
          ))}
          {hiddenSkills > 0 && <span className={moreSkillsTag}>{`+${hiddenSkills} more`}</span>}
        </div>

        <div className="flex items-center justify-between pt-3 border-t border-gray-100 text-xs text-gray-500">
          <div className="flex items-center gap-3">
            <span className="flex items-center gap-1">
              <Eye size={14} />
              {`${formatViews(job.views)} views`}
            </span>
            <span className="flex items-center gap-1">
              <Users size={14} />
              {`${job.applicants} applicants`}
            </span>
          </div>
          <span>{shortPostedDate(job.postedDate)}</span>
        </div>
      </div>
    </div>
  );
}
