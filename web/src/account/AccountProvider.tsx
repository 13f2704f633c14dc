import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { invoke } from "../bridge/core";
import * as log from "../bridge/log";
import { deleteStoredToken, readStoredToken, storeToken } from "./accountStore";
import { errorText, isNetworkError, type UserInfo } from "./records";

/** The account state that the pages read. */
export interface AccountContextValue {
  loggedIn: boolean;
  /** The token that the start-up check read from the store (or the latest sign-in's). */
  accessToken?: string;
  user?: UserInfo;
  /** The provider of this run's latest sign-in ("google"). */
  provider?: string;
  onLoggedOut: () => void;
  onLoggedIn: (provider: string, accessToken: string) => Promise<void>;
}

const signedOutContext: AccountContextValue = {
  loggedIn: false,
  onLoggedOut: () => {},
  onLoggedIn: async () => {},
};

const AccountContext = createContext<AccountContextValue>(signedOutContext);

interface AccountState {
  status: "loading" | "ready";
  loggedIn: boolean;
  accessToken?: string;
  user?: UserInfo;
  provider?: string;
}

const signedOut = (): AccountState => ({ status: "ready", loggedIn: false });

function profileArguments(token: unknown): Record<string, unknown> {
  return token === undefined || token === null ? {} : { accessToken: token };
}

/**
 * Holds whether the user is signed in and who it is. At start it asks the host for the profile of the
 * stored token; until that answers, and while a sign-in completes, it shows the loading view instead of
 * its children.
 */
export function AccountProvider({ children }: { children?: ReactNode }) {
  const [state, setState] = useState<AccountState>({ status: "loading", loggedIn: false });
  const checkStarted = useRef(false);

  // A failed check or sign-in completion: signed out, the error logged, the routes shown again, in one
  // update. The stored token is deleted unless only the network failed, so that an offline start does
  // not forget the user.
  const signOutAfter = useCallback((error: unknown, keepToken: boolean) => {
    if (!keepToken) deleteStoredToken();
    log.error(`AccountProvider: ${errorText(error)}`);
    setState(signedOut());
  }, []);

  const onLoggedOut = useCallback(() => {
    deleteStoredToken();
    setState(signedOut());
  }, []);

  const onLoggedIn = useCallback(
    async (provider: string, accessToken: string) => {
      setState((current) => ({ ...current, status: "loading" }));
      storeToken(accessToken);
      let user: UserInfo;
      try {
        user = await invoke<UserInfo>("get_profile", profileArguments(accessToken));
      } catch (error) {
        signOutAfter(error, false);
        return;
      }
      log.debug(`User: ${JSON.stringify(user)}`);
      setState({ status: "ready", loggedIn: true, accessToken, user, provider });
    },
    [signOutAfter],
  );

  // The start-up check, once per page load (the ref keeps a development double effect from repeating it).
  useEffect(() => {
    if (checkStarted.current) return;
    checkStarted.current = true;
    void (async () => {
      let token: unknown;
      try {
        token = await readStoredToken();
      } catch (error) {
        signOutAfter(error, false);
        return;
      }
      let user: UserInfo;
      try {
        user = await invoke<UserInfo>("get_profile", profileArguments(token));
      } catch (error) {
        signOutAfter(error, isNetworkError(error));
        return;
      }
      const storedToken = typeof token === "string" ? token : undefined;
      setState((current) => ({
        ...current,
        status: "ready",
        user,
        loggedIn: storedToken !== undefined && storedToken !== "",
        accessToken: storedToken,
      }));
    })();
  }, [signOutAfter]);

  const value = useMemo<AccountContextValue>(
    () => ({
      loggedIn: state.loggedIn,
      accessToken: state.accessToken,
      user: state.user,
      provider: state.provider,
      onLoggedOut,
      onLoggedIn,
    }),
    [state, onLoggedOut, onLoggedIn],
  );

  return (
    <AccountContext.Provider value={value}>
      {state.status === "loading" ? <LoadingView /> : children}
    </AccountContext.Provider>
  );
}

function LoadingView() {
  return (
    <div className="flex items-center justify-center min-h-screen">
      <div>Loading...</div>
    </div>
  );
}

/** The account state of the nearest `AccountProvider`; outside one, signed out with operations that do nothing. */
export function useAccount(): AccountContextValue {
  return useContext(AccountContext);
}
