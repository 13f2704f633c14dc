import type { ReactNode } from "react";

// Placeholder until the account state lands: renders its children as they are.
export function AccountProvider({ children }: { children?: ReactNode }) {
  return <>{children}</>;
}
