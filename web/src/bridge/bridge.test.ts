import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../test/fakeHost";
import { invoke } from "./core";
import { listen } from "./event";
import * as haptics from "./haptics";
import * as log from "./log";
import { stackLocation } from "./log";
import { openUrl } from "./opener";
import { Store } from "./store";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(removeFakeHost);

describe("invoke", () => {
  it("sends the command with its arguments and resolves with the reply", async () => {
    const host = installFakeHost().on("get_profile", () => ({ name: "A" }));
    await expect(invoke("get_profile", { accessToken: "t" })).resolves.toEqual({ name: "A" });
    expect(host.calls).toEqual([{ cmd: "get_profile", args: { accessToken: "t" } }]);
  });

  it("sends an empty argument object by default", async () => {
    const host = installFakeHost();
    await invoke("start_server");
    expect(host.calls[0].args).toEqual({});
  });

  it("rejects with the host's error value as it is", async () => {
    installFakeHost().on("get_token", () => {
      throw { error_code: 2, message: "offline" };
    });
    await expect(invoke("get_token", {})).rejects.toEqual({ error_code: 2, message: "offline" });
  });

  it("fails without the host's bridge", async () => {
    await expect(invoke("start_server")).rejects.toThrow("window.__QUORVANE__");
  });
});

describe("listen", () => {
  it("registers the handler for any source and removes it again", async () => {
    const host = installFakeHost().on("plugin:event|listen", () => 7);
    const received: unknown[] = [];
    const unlisten = await listen<{ code: string }>("oauth_redirect_uri", (event) => received.push(event));

    const [registration] = host.calls;
    expect(registration.cmd).toBe("plugin:event|listen");
    const handlerId = (registration.args as { handler: number }).handler;
    expect(registration.args).toEqual({ event: "oauth_redirect_uri", target: { kind: "Any" }, handler: handlerId });

    host.callbacks.get(handlerId)!({ event: "oauth_redirect_uri", id: 7, payload: { code: "c" } });
    expect(received).toEqual([{ event: "oauth_redirect_uri", id: 7, payload: { code: "c" } }]);

    await unlisten();
    expect(host.calls[1]).toEqual({
      cmd: "plugin:event|unlisten",
      args: { event: "oauth_redirect_uri", eventId: 7 },
    });
    expect(host.callbacks.has(handlerId)).toBe(false);
  });

  it("drops the page callback when the host refuses the registration", async () => {
    const host = installFakeHost().on("plugin:event|listen", () => {
      throw "Command plugin:event|listen not allowed by ACL";
    });
    await expect(listen("x", () => {})).rejects.toBe("Command plugin:event|listen not allowed by ACL");
    expect(host.callbacks.size).toBe(0);
  });
});

describe("Store", () => {
  it("loads the store on first use and reuses its resource id", async () => {
    const values = new Map<string, unknown>([["access_token", "tok"]]);
    const host = installFakeHost()
      .on("plugin:store|load", () => 42)
      .on("plugin:store|get", (args) => {
        const key = (args as { key: string }).key;
        return [values.get(key) ?? null, values.has(key)];
      })
      .on("plugin:store|delete", () => true);
    const store = new Store(".account.dat");

    await expect(store.get("access_token")).resolves.toBe("tok");
    await expect(store.get("missing")).resolves.toBeUndefined();
    await store.set("access_token", "new");
    await expect(store.delete("access_token")).resolves.toBe(true);

    expect(host.calls).toEqual([
      { cmd: "plugin:store|load", args: { path: ".account.dat" } },
      { cmd: "plugin:store|get", args: { rid: 42, key: "access_token" } },
      { cmd: "plugin:store|get", args: { rid: 42, key: "missing" } },
      { cmd: "plugin:store|set", args: { rid: 42, key: "access_token", value: "new" } },
      { cmd: "plugin:store|delete", args: { rid: 42, key: "access_token" } },
    ]);
  });

  it("takes a stored null as a present value", async () => {
    installFakeHost().on("plugin:store|load", () => 1).on("plugin:store|get", () => [null, true]);
    await expect(new Store(".account.dat").get("k")).resolves.toBeNull();
  });

  it("fails an operation whose load fails and loads again on the next use", async () => {
    let loads = 0;
    const host = installFakeHost().on("plugin:store|load", () => {
      loads += 1;
      if (loads === 1) throw "disk error";
      return 3;
    });
    const store = new Store(".account.dat");
    await expect(store.get("k")).rejects.toBe("disk error");
    await store.set("k", 1);
    expect(host.commands()).toEqual(["plugin:store|load", "plugin:store|load", "plugin:store|set"]);
  });
});

describe("log", () => {
  it("sends level, message and the caller's location, without waiting", async () => {
    const host = installFakeHost();
    function reportStart() {
      log.debug("OAuth server started on port 8000");
      log.error("Error: boom");
    }
    reportStart();
    expect(host.calls.map((call) => call.args)).toEqual([
      { level: 2, message: "OAuth server started on port 8000", location: expect.stringMatching(/^reportStart@.+:\d+:\d+$/) },
      { level: 5, message: "Error: boom", location: expect.stringMatching(/^reportStart@.+bridge\.test\.ts:\d+:\d+$/) },
    ]);
    log.trace("t");
    log.info("i");
    log.warn("w");
    expect(host.calls.slice(2).map((call) => (call.args as { level: number }).level)).toEqual([1, 3, 4]);
  });

  it("swallows a failed send and works without the bridge", async () => {
    installFakeHost().on("plugin:log|log", () => {
      throw "refused";
    });
    log.error("x");
    removeFakeHost();
    log.debug("y");
    await settle();
  });

  it.each([
    // WebKit
    ["debug@quorvane://localhost/assets/index-A.js:1:200\nsignIn@quorvane://localhost/assets/index-A.js:9:30", "signIn@quorvane://localhost/assets/index-A.js:9:30"],
    ["debug@quorvane://localhost/a.js:1:2\n@quorvane://localhost/a.js:5:6\nglobal code@x", "<anonymous>@quorvane://localhost/a.js:5:6"],
    ["debug@a.js:1:2\nquorvane://localhost/a.js:5:6", "<anonymous>@quorvane://localhost/a.js:5:6"],
    // V8
    ["Error\n    at debug (http://127.0.0.1/a.js:1:2)\n    at Object.signIn (http://127.0.0.1/a.js:3:4)", "Object.signIn@http://127.0.0.1/a.js:3:4"],
    ["Error\n    at debug (http://127.0.0.1/a.js:1:2)\n    at http://127.0.0.1/a.js:3:4", "<anonymous>@http://127.0.0.1/a.js:3:4"],
    ["Error\n    at debug (a.js:1:2)\n    at async onLoggedIn (http://h/a.js:3:4)", "onLoggedIn@http://h/a.js:3:4"],
  ])("reads the caller from %j", (stack, location) => {
    expect(stackLocation(stack, 1)).toBe(location);
  });

  it("leaves the location out when the stack has no caller frame", () => {
    const host = installFakeHost();
    expect(stackLocation("Error", 1)).toBeUndefined();
    expect(stackLocation(undefined, 1)).toBeUndefined();
    expect(host.calls).toEqual([]);
  });
});

describe("opener", () => {
  it("asks the host to open the address", async () => {
    const host = installFakeHost();
    await openUrl("https://klarna.com/careers");
    expect(host.calls).toEqual([{ cmd: "plugin:opener|open_url", args: { url: "https://klarna.com/careers" } }]);
  });
});

describe("haptics plug-in", () => {
  it("sends the four commands with their argument objects", async () => {
    const host = installFakeHost();
    await haptics.selectionFeedback();
    await haptics.impactFeedback("light");
    await haptics.notificationFeedback("success");
    await haptics.vibrate(200);
    expect(host.calls).toEqual([
      { cmd: "plugin:haptics|selection_feedback", args: {} },
      { cmd: "plugin:haptics|impact_feedback", args: { style: "light" } },
      { cmd: "plugin:haptics|notification_feedback", args: { type: "success" } },
      { cmd: "plugin:haptics|vibrate", args: { duration: 200 } },
    ]);
  });

  it("answers a result record for the host's reply or refusal", async () => {
    installFakeHost()
      .on("plugin:haptics|selection_feedback", () => null)
      .on("plugin:haptics|vibrate", () => {
        throw "haptics not supported";
      });
    await expect(haptics.selectionFeedback()).resolves.toEqual({ status: "ok", data: null });
    await expect(haptics.vibrate(5)).resolves.toEqual({ status: "error", error: "haptics not supported" });
  });

  it("throws without the host's bridge", async () => {
    await expect(haptics.selectionFeedback()).rejects.toThrow("window.__QUORVANE__");
  });
});
