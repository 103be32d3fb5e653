// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { headBoot, headBootConfig } from "./headScript";

describe("head boot script", () => {
  afterEach(() => {
    localStorage.clear();
    history.replaceState(null, "", "/");
  });

  it.each([
    ["/fr/wheelspin", "de-DE", "fr-FR", "ltr"],
    ["/zh-hans", null, "zh-CN", "ltr"],
    ["/wheelspin", "he-IL", "he-IL", "rtl"],
    ["/wheelspin", "nonsense", "en-GB", "ltr"],
    ["/", null, "en-GB", "ltr"],
  ])("%s with stored %s → %s", (path, stored, locale, script) => {
    history.replaceState(null, "", path);
    if (stored) localStorage.setItem("turnaki:locale:v1", stored);
    headBoot(headBootConfig());
    const root = document.documentElement;
    expect([root.lang, root.dir, root.dataset.locale, root.dataset.script]).toEqual([
      locale,
      "ltr",
      locale,
      script,
    ]);
  });

  it("applies the stored theme", () => {
    localStorage.setItem("turnaki:theme", "dark");
    headBoot(headBootConfig());
    expect(document.documentElement.dataset.theme).toBe("dark");
  });

  it("survives storage that cannot be read", () => {
    history.replaceState(null, "", "/ko/teams");
    const original = Object.getOwnPropertyDescriptor(window, "localStorage");
    Object.defineProperty(window, "localStorage", {
      configurable: true,
      get: () => {
        throw new DOMException("denied", "SecurityError");
      },
    });
    try {
      headBoot(headBootConfig());
    } finally {
      if (original) Object.defineProperty(window, "localStorage", original);
    }
    expect(document.documentElement.lang).toBe("ko-KR");
    expect(document.documentElement.dataset.theme).toBe("light");
  });
});
