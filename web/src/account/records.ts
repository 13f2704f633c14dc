// The sign-in records as the host sends them to the page, and how the page reads its failures.

export interface UserInfo {
  id: string;
  email: string;
  verified_email: boolean;
  name: string;
  given_name: string;
  family_name: string;
  picture: string;
}

export interface TokenResponse {
  access_token: string;
  expires_in: number;
  refresh_token: string | null;
  refresh_token_expires_in: string | null;
  scope: string;
  token_type: string;
}

export interface OauthRedirect {
  code: string | null;
  scope: string | null;
  authuser: number;
  prompt: string;
}

/** The host's failure of "get_token" and "get_profile". */
export interface ErrorResponse {
  error_code: number;
  message: string;
}

/** The error code the host gives when it cannot reach the provider (no connection, no reply). */
export const networkErrorCode = 2;

export function isNetworkError(error: unknown): boolean {
  return (
    typeof error === "object" &&
    error !== null &&
    (error as Partial<ErrorResponse>).error_code === networkErrorCode
  );
}

/** A failure as log text: a text as it is, anything else as its JSON text. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return String(error);
  return JSON.stringify(error) ?? String(error);
}

/** A failure as JSON text: an error object as an object, an error text as a quoted string. */
export function errorJson(error: unknown): string {
  if (error instanceof Error) return JSON.stringify(String(error));
  return JSON.stringify(error) ?? String(error);
}
