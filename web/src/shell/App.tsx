import * as Tooltip from "@radix-ui/react-tooltip";
import { Route, Routes, useLocation } from "react-router-dom";
import { AccountProvider } from "../account/AccountProvider";
import { ProfilePage } from "../account/ProfilePage";
import { AssistantPage } from "../assistant/AssistantPage";
import { JobsPage } from "../jobs/JobsPage";
import { Navigation } from "./Navigation";
import { PageWrapper } from "./PageWrapper";

/**
 * The frame around the pages: the two bars and the main area with the three routes. The route table is
 * keyed by the path, so every change of tab builds the new page afresh and fades it in.
 */
export function App() {
  const location = useLocation();
  return (
    <Tooltip.Provider>
      <div className="bg-gradient-to-br from-brand-green-50 via-white to-brand-green-50/50 min-h-screen w-full font-sans relative safe-area">
        <Navigation />
        <main className="pt-safe-top pb-4 bottom-nav-safe max-w-2xl mx-auto px-4">
          <AccountProvider>
            <Routes location={location} key={location.pathname}>
              <Route path="/" element={<PageWrapper><JobsPage /></PageWrapper>} />
              <Route path="/whats-for" element={<PageWrapper><AssistantPage /></PageWrapper>} />
              <Route path="/profile" element={<PageWrapper><ProfilePage /></PageWrapper>} />
            </Routes>
          </AccountProvider>
        </main>
      </div>
    </Tooltip.Provider>
  );
}
