import * as Tooltip from "@radix-ui/react-tooltip";
import { Link, useLocation } from "react-router-dom";
import { haptics } from "../haptics/HapticService";
import { useLang } from "../i18n/LanguageProvider";
import { tabs } from "./tabs";

const tabClasses = "flex flex-col items-center justify-center gap-1 px-6 py-3 transition-all duration-200";
const activeTabClasses = "text-brand-green font-semibold";
const idleTabClasses = "text-gray-500 hover:text-brand-green";

/** The fixed top bar with the app's name, the fixed bottom tab bar, and the spacer below them. */
export function Navigation() {
  const { t } = useLang();
  const { pathname } = useLocation();

  return (
    <>
      <div className="fixed top-0 left-0 w-full bg-gradient-to-r from-brand-green to-brand-green-dark text-white shadow-lg z-50 top-nav-safe">
        <div className="max-w-4xl mx-auto flex flex-row justify-center items-center px-4 py-4 w-full">
          <span className="text-2xl font-bold tracking-wide">{t.appName}</span>
        </div>
      </div>

      <nav className="fixed bottom-0 left-0 w-full z-50 bg-white/95 backdrop-blur-sm border-t shadow-lg bottom-nav-safe">
        <div className="max-w-4xl mx-auto flex justify-around items-center px-4 py-0 w-full">
          {tabs.map(({ path, labelKey, icon: Icon }) => {
            // The active class is worked out here: a tooltip trigger wrapping a router link would not
            // pass a className function through.
            const active = pathname === path;
            return (
              <Tooltip.Root key={path} delayDuration={100}>
                <Tooltip.Trigger asChild>
                  <Link
                    to={path}
                    onClick={() => void haptics.navigation()}
                    className={`${tabClasses} ${active ? activeTabClasses : idleTabClasses}`}
                    style={{ minWidth: "60px" }}
                  >
                    <Icon size={24} />
                    <span className="text-xs font-medium">{t[labelKey]}</span>
                  </Link>
                </Tooltip.Trigger>
                <Tooltip.Portal>
                  <Tooltip.Content
                    side="top"
                    className="text-xs bg-gray-900 text-white px-3 py-1.5 rounded shadow-lg font-medium"
                  >
                    {t[labelKey]}
                    <Tooltip.Arrow className="fill-gray-900" />
                  </Tooltip.Content>
                </Tooltip.Portal>
              </Tooltip.Root>
            );
          })}
        </div>
      </nav>

      <div className="h-20" aria-hidden="true" />
    </>
  );
}
