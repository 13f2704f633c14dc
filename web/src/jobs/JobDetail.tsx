import { ArrowLeft, Briefcase, Building2, Calendar, DollarSign, ExternalLink, Eye, Users } from "lucide-react";
import { useLang } from "../i18n/LanguageProvider";
import { formatViews, longPostedDate, type JobPosting } from "./catalogue";
import { PostingSummary } from "./PostingSummary";

const sectionHeading = "text-xl font-bold text-gray-900 mb-3";

/** A titled list of the posting's lines, each after `mark` in `markColour`; nothing when there are none. */
function MarkedList({
  title,
  lines,
  mark,
  markColour,
}: {
  title: string;
  lines: readonly string[];
  mark: string;
  markColour: string;
}) {
  if (lines.length === 0) return null;
  return (
    <section>
      <h2 className={sectionHeading}>{title}</h2>
      <ul className="space-y-2">
        {lines.map((line, index) => (
          <li key={index} className="flex items-start gap-2 text-gray-700">
            <span className={`${markColour} font-bold mt-1`}>{mark}</span>
            <span>{line}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}

/**
 * One posting shown whole. The apply button is a plain new-window link: the host's opener script sends it
 * to the system browser.
 */
export function JobDetail({ job, onBack }: { job: JobPosting; onBack: () => void }) {
  const { t } = useLang();
  return (
    <div className="space-y-4 pb-safe-bottom">
      <button
        type="button"
        onClick={onBack}
        className="flex items-center gap-2 text-white hover:text-brand-green-light transition-colors font-medium bg-brand-green/20 backdrop-blur-sm px-4 py-2 rounded-lg"
      >
        <ArrowLeft size={20} />
        {t.backToJobs}
      </button>

      <div className="bg-white rounded-xl shadow-lg p-6 space-y-6">
        <div>
          <h1 className="text-3xl font-bold text-gray-900 mb-2">{job.title}</h1>
          <div className="flex items-center gap-2 text-xl font-semibold text-brand-green-dark mb-3">
            <Building2 size={24} />
            <span>{job.company}</span>
          </div>
          <PostingSummary job={job} look="detail" />
          <div className="flex flex-wrap items-center gap-x-6 gap-y-2 py-3 border-y border-gray-200 text-sm text-gray-600">
            <span className="flex items-center gap-1.5">
              <Eye size={16} />
              {`${formatViews(job.views)} ${t.views}`}
            </span>
            <span className="flex items-center gap-1.5">
              <Users size={16} />
              {`${job.applicants} ${t.applicants}`}
            </span>
            <span className="flex items-center gap-1.5">
              <Calendar size={16} />
              {`${t.posted}: ${longPostedDate(job.postedDate)}`}
            </span>
          </div>
        </div>

        {job.salary !== "" && (
          <div className="bg-green-50 border border-green-200 rounded-lg p-4">
            <div className="flex items-center gap-2">
              <DollarSign size={20} className="text-green-600" />
              <div>
                <p className="text-sm font-medium text-green-700">{t.salary}</p>
                <p className="text-lg font-bold text-green-900">{job.salary}</p>
              </div>
            </div>
          </div>
        )}

        <section>
          <h2 className="flex items-center gap-2 text-xl font-bold text-gray-900 mb-3">
            <Briefcase size={20} className="text-brand-green-dark" />
            {t.aboutThisJob}
          </h2>
          <p className="text-gray-700 leading-relaxed">{job.description}</p>
        </section>

        <MarkedList title={t.requirements} lines={job.requirements} mark="•" markColour="text-blue-600" />

        {job.skills.length > 0 && (
          <section>
            <h2 className={sectionHeading}>
              {t.skills}{" "}
              <span className="text-sm font-normal text-gray-500">{`(${job.skills.length} ${t.totalSkills})`}</span>
            </h2>
            <div className="flex flex-wrap gap-2">
              {job.skills.map((skill) => (
                <span
                  key={skill}
                  className="px-3 py-1.5 bg-brand-green-50 text-brand-green-dark rounded-lg text-sm font-medium border border-brand-green"
                >
                  {skill}
                </span>
              ))}
            </div>
          </section>
        )}

        <MarkedList title={t.benefits} lines={job.benefits} mark="✓" markColour="text-green-600" />

        <div className="pt-4 border-t border-gray-200">
          <a
            href={job.applyUrl}
            target="_blank"
            rel="noopener noreferrer"
            className="w-full bg-brand-green hover:bg-brand-green-dark text-white font-bold py-4 px-6 rounded-lg transition-colors flex items-center justify-center gap-2 text-lg"
          >
            {t.applyNow}
            <ExternalLink size={20} />
          </a>
          <p className="text-center text-sm text-gray-500 mt-2">{t.visitCompanyWebsite}</p>
        </div>
      </div>
    </div>
  );
}
