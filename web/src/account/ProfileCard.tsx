import { Briefcase, Globe, Linkedin, LogOut } from "lucide-react";
import type { ReactNode } from "react";
import { haptics } from "../haptics/HapticService";
import { useLang } from "../i18n/LanguageProvider";
import { useAccount } from "./AccountProvider";
import { XMark } from "./marks";

export const productWebsite = "https://quorvane.app/";
export const linkedinHome = "https://www.linkedin.com/";
export const twitterHome = "https://twitter.com/";

/** The avatar's letter: the name's first character in upper case, or a silhouette for an empty name. */
export function avatarText(name: string): string {
  const first = Array.from(name)[0];
  return first === undefined ? "👤" : first.toUpperCase();
}

// A new-window link: the host's opener script sends it to the system browser. The haptic call is not
// waited for.
function OutsideLink({ href, colours, children }: { href: string; colours: string; children: ReactNode }) {
  return (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      onClick={() => void haptics.buttonPress()}
      className={`flex items-center justify-center gap-2 px-4 py-3 rounded-lg text-white font-medium transition-colors ${colours}`}
    >
      {children}
    </a>
  );
}

/** The signed-in user's card: who it is, a few fixed rows, three outside links and the log-out button. */
export function ProfileCard() {
  const { t } = useLang();
  const { user, onLoggedOut } = useAccount();
  const name = user?.name ?? "";

  const onLogOut = async () => {
    await haptics.buttonPress();
    onLoggedOut();
  };

  return (
    <div className="bg-white rounded-xl shadow-md p-6">
      <div className="flex items-center gap-4 mb-6">
        <div className="w-20 h-20 flex-shrink-0 rounded-full bg-gradient-to-r from-brand-green to-brand-green-dark shadow-lg flex items-center justify-center">
          <span className="text-white font-bold text-3xl">{avatarText(name)}</span>
        </div>
        <div className="min-w-0">
          <h2 className="text-2xl font-bold text-gray-800">{name}</h2>
          <p className="text-gray-600 break-all">{user?.email}</p>
        </div>
      </div>

      <div className="flex items-center gap-3 p-4 mb-6 rounded-lg bg-gradient-to-r from-brand-green-50 to-brand-green-100 border border-brand-green">
        <Briefcase size={24} className="text-brand-green-dark" />
        <span className="font-bold text-lg text-brand-green-dark">{t.seniorEngineer}</span>
      </div>

      <div className="grid grid-cols-2 gap-4 mb-6">
        {[t.savedJobs, t.myApplications].map((label) => (
          <div key={label} className="p-4 rounded-lg bg-gray-50 border border-gray-200 text-center">
            <div className="text-2xl font-bold text-brand-green-dark">{label}</div>
            <div className="text-sm text-gray-600">0</div>
          </div>
        ))}
      </div>

      <div className="space-y-3">
        <OutsideLink href={productWebsite} colours="w-full bg-brand-green hover:bg-brand-green-dark">
          <Globe size={20} />
          <span>{t.visitCompanyWebsite}</span>
        </OutsideLink>
        <div className="grid grid-cols-2 gap-3">
          <OutsideLink href={linkedinHome} colours="bg-[#0077b5] hover:bg-[#006399]">
            <Linkedin size={20} />
            <span>{t.linkedin}</span>
          </OutsideLink>
          <OutsideLink href={twitterHome} colours="bg-gray-900 hover:bg-gray-800">
            <XMark />
            <span>{t.twitter}</span>
          </OutsideLink>
        </div>
      </div>

      <button
        type="button"
        onClick={onLogOut}
        aria-label={t.logOut}
        className="w-full mt-4 flex items-center justify-center gap-2 px-4 py-3 rounded-lg bg-white hover:bg-gray-50 active:bg-gray-100 text-red-600 font-medium border border-red-300 transition-colors focus:outline-none focus:ring-2 focus:ring-red-500 focus:ring-offset-2"
      >
        <LogOut size={20} />
        <span>{t.logOut}</span>
      </button>
    </div>
  );
}
