import { useEffect } from "react";
import { useAccount } from "./AccountProvider";
import { ProfileCard } from "./ProfileCard";
import { renewRedirectListener } from "./redirectListener";
import { SignedOutView } from "./SignedOutView";

/**
 * The Profile tab: the card of the signed-in user, or the sign-in button and the product's sections. Each
 * mount and each change of sign-in renews the page's one registration for the host's redirect event.
 */
export function ProfilePage() {
  const { loggedIn, user, onLoggedIn } = useAccount();

  useEffect(() => {
    void renewRedirectListener(onLoggedIn);
  }, [loggedIn, onLoggedIn]);

  return (
    <div className="space-y-6 pb-safe-bottom">
      {user && <ProfileCard />}
      {!loggedIn && <SignedOutView />}
    </div>
  );
}
