import type { ReactNode } from "react";

/** Fades a page in when it is built. */
export function PageWrapper({ children }: { children?: ReactNode }) {
  return <div className="fade-in">{children}</div>;
}
