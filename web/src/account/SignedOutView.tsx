import { Briefcase, Globe, TrendingUp, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { haptics } from "../haptics/HapticService";
import { useLang } from "../i18n/LanguageProvider";
import type { TranslationKey } from "../i18n/translations";
import { GoogleMark } from "./marks";
import { signIn } from "./signIn";

const offerRows: readonly { icon: LucideIcon; titleKey: TranslationKey; descriptionKey: TranslationKey }[] = [
  { icon: Briefcase, titleKey: "jobListings", descriptionKey: "jobListingsDesc" },
  { icon: TrendingUp, titleKey: "careerGuidance", descriptionKey: "careerGuidanceDesc" },
  { icon: Globe, titleKey: "companyInsights", descriptionKey: "companyInsightsDesc" },
];

// Each level row carries one colour family: background 50, border 200, label 800, range 600.
const levelRows: readonly {
  mark: string;
  labelKey: TranslationKey;
  rangeKey: TranslationKey;
  box: string;
  label: string;
  range: string;
}[] = [
  { mark: "🌱", labelKey: "junior", rangeKey: "juniorDesc", box: "bg-emerald-50 border-emerald-200", label: "text-emerald-800", range: "text-emerald-600" },
  { mark: "🎯", labelKey: "mid", rangeKey: "midDesc", box: "bg-amber-50 border-amber-200", label: "text-amber-800", range: "text-amber-600" },
  { mark: "🔥", labelKey: "senior", rangeKey: "seniorDesc", box: "bg-purple-50 border-purple-200", label: "text-purple-800", range: "text-purple-600" },
  { mark: "⚡", labelKey: "lead", rangeKey: "leadDesc", box: "bg-rose-50 border-rose-200", label: "text-rose-800", range: "text-rose-600" },
];

// The job types of the jobs page's filter, as chips.
const techStackKeys: readonly TranslationKey[] = [
  "frontend",
  "backend",
  "fullstack",
  "devops",
  "dataScience",
  "productManager",
  "designer",
  "mobile",
  "qa",
  "security",
];

/** A white card with its heading. */
function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="bg-white rounded-xl shadow-md p-6">
      <h2 className="text-xl font-bold text-gray-800 mb-4">{title}</h2>
      {children}
    </section>
  );
}

/** The profile page before sign-in: the Google button and what the product offers. */
export function SignedOutView() {
  const { t } = useLang();

  const onGoogle = async () => {
    await haptics.buttonPress();
    await signIn("google");
  };

  return (
    <>
      <div className="px-8 py-4 mt-2 w-full max-w-xs">
        <p className="mb-6">{t.oAuthLoginExplanation}</p>
        <button
          type="button"
          onClick={onGoogle}
          aria-label={t.googleOAuthLogin}
          className="w-full flex items-center justify-center gap-3 px-4 py-3 bg-white hover:bg-gray-50 active:bg-gray-100 text-gray-700 font-medium rounded-lg border border-gray-300 shadow-sm transition-colors focus:outline-none focus:ring-2 focus:ring-blue-500 focus:ring-offset-2"
        >
          <GoogleMark />
          <span className="text-sm font-medium leading-none">{t.googleOAuthLogin}</span>
        </button>
      </div>

      <Card title={t.about}>
        <p className="text-gray-700 leading-relaxed">{t.welcomeAboutText}</p>
      </Card>

      <Card title={t.whatWeOffer}>
        <div className="space-y-4">
          {offerRows.map(({ icon: Icon, titleKey, descriptionKey }) => (
            <div key={titleKey} className="flex items-start gap-3">
              <div className="w-10 h-10 flex-shrink-0 rounded-full bg-brand-green-100 border border-brand-green flex items-center justify-center">
                <Icon size={20} className="text-brand-green-dark" />
              </div>
              <div>
                <h3 className="font-semibold text-gray-800">{t[titleKey]}</h3>
                <p className="text-sm text-gray-600">{t[descriptionKey]}</p>
              </div>
            </div>
          ))}
        </div>
      </Card>

      <Card title={t.experienceLevels}>
        <div className="space-y-3">
          {levelRows.map(({ mark, labelKey, rangeKey, box, label, range }) => (
            <div key={labelKey} className={`flex items-center justify-between p-3 rounded-lg border ${box}`}>
              <span className={`font-semibold ${label}`}>{`${mark} ${t[labelKey]}`}</span>
              <span className={`text-sm ${range}`}>{t[rangeKey]}</span>
            </div>
          ))}
        </div>
      </Card>

      <Card title={t.techStack}>
        <div className="flex flex-wrap gap-2">
          {techStackKeys.map((key) => (
            <span
              key={key}
              className="px-3 py-1.5 rounded-full bg-gradient-to-r from-brand-green-50 to-brand-green-100 text-brand-green-dark border border-brand-green text-sm font-medium"
            >
              {t[key]}
            </span>
          ))}
        </div>
      </Card>

      <section className="rounded-xl shadow-md p-6 bg-gradient-to-r from-brand-green to-brand-green-dark text-white">
        <h2 className="text-xl font-bold mb-2">{t.joinPlatform}</h2>
        <p className="text-white/90 mb-4">{t.platformDesc}</p>
        <div className="flex items-center gap-2">
          <Briefcase size={20} className="text-white" />
          <span className="font-semibold">{t.findYourDream}</span>
        </div>
      </section>
    </>
  );
}
