import { describe, expect, it } from "vitest";
import { redactSecret, redactSecrets, redactUrlSecrets } from "./redactSecret";

describe("redactSecret", () => {
  it.each([
    ["ya29." + "a".repeat(178), "ya29…(183 chars)"],
    ["4/0AfJohXm-abc", "4/0A…(14 chars)"],
    ["abcdefghijkl", "abcd…(12 chars)"],
    // Too short for four characters to be shown safely.
    ["abcdefghijk", "…(11 chars)"],
    ["", "…(0 chars)"],
    // Characters, not UTF-16 units.
    ["😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀…(12 chars)"],
  ])("%j → %j", (secret, shown) => {
    expect(redactSecret(secret)).toBe(shown);
  });
});

describe("redactSecrets", () => {
  it("redacts the token reply's tokens and keeps everything else", () => {
    const reply = {
      access_token: "ya29.a0AfB_byC-access-token",
      expires_in: 3599,
      refresh_token: "1//0gLq-refresh-token-value",
      refresh_token_expires_in: null,
      scope: "openid email profile",
      token_type: "Bearer",
    };
    expect(JSON.stringify(redactSecrets(reply))).toBe(
      '{"access_token":"ya29…(27 chars)","expires_in":3599,"refresh_token":"1//0…(27 chars)",' +
        '"refresh_token_expires_in":null,"scope":"openid email profile","token_type":"Bearer"}',
    );
    expect(reply.access_token).toBe("ya29.a0AfB_byC-access-token");
  });

  it("redacts code and state at any depth, leaves absent values and other keys alone", () => {
    expect(
      redactSecrets({
        code: "4/0AeanS0b-authorization-code",
        scope: "email profile",
        authuser: 0,
        prompt: "consent",
        nested: [{ state: "Zk3-state-value-xyz", id_token: null }],
      }),
    ).toEqual({
      code: "4/0A…(29 chars)",
      scope: "email profile",
      authuser: 0,
      prompt: "consent",
      nested: [{ state: "Zk3-…(19 chars)", id_token: null }],
    });
    expect(redactSecrets({ code: null, authuser: 0, prompt: "none" })).toEqual({ code: null, authuser: 0, prompt: "none" });
  });
});

describe("redactUrlSecrets", () => {
  it.each([
    [
      "https://accounts.example.com/o/oauth2/auth?client_id=42.apps&redirect_uri=http://localhost:8000&state=Zk3QWm1x9PqT0aLs&code_challenge=E9Mel",
      "https://accounts.example.com/o/oauth2/auth?client_id=42.apps&redirect_uri=http://localhost:8000&state=Zk3Q…(16 chars)&code_challenge=E9Mel",
    ],
    // Values are counted decoded, as the host counts them.
    ["http://localhost:8000/?code=4%2F0AeanS0b-xyz&scope=email+profile", "http://localhost:8000/?code=4/0A…(14 chars)&scope=email+profile"],
    ["http://localhost:8000/#access_token=ya29.abcdefghijk&x=1", "http://localhost:8000/#access_token=ya29…(16 chars)&x=1"],
    ["https://quorvane.app/", "https://quorvane.app/"],
  ])("%s", (url, shown) => {
    expect(redactUrlSecrets(url)).toBe(shown);
  });
});
