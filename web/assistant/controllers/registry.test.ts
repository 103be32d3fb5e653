import { describe, expect, it } from "vitest";
import type { LibraryController } from "../../library";
import { takeCapabilitySnapshot } from "../plan";
import { availableControllerIds, registerTrustedController, trustedController } from "./registry";

function library(available: () => boolean): LibraryController {
  const fail = () => Promise.reject(new Error("not called here"));
  return {
    isAvailable: available,
    aliases: () => [],
    list: fail,
    counts: fail,
    get: fail,
    open: fail,
    rename: fail,
    duplicate: fail,
    delete: fail,
  };
}

describe("trusted controllers", () => {
  it("offers a step only while its controller is registered and available", () => {
    let available = true;
    const first = library(() => available);
    const remove = registerTrustedController("saved-item-library", first);
    expect(trustedController("saved-item-library")).toBe(first);

    const facts = (ids: string[]) => ({
      currentRoute: "/library",
      authenticated: false,
      verified: false,
      accountStateVersion: 0,
      safeOwnedItemAliases: [],
      selectedItemAlias: null,
      selectedItemExists: false,
      selectedItemOwned: false,
      role: "none" as const,
      unsavedWorkFingerprint: "x",
      confirmationFingerprint: null,
      availableControllerIds: ids,
    });
    const exposed = () =>
      takeCapabilitySnapshot(facts(availableControllerIds()), "deterministic-parser", [
        "listLibraryItems",
      ]).exposedActionTypes;
    expect(exposed()).toEqual(["listLibraryItems"]);
    available = false;
    expect(exposed()).toEqual([]);

    // A replaced controller stays when the old one's removal runs late.
    const second = library(() => true);
    const removeSecond = registerTrustedController("saved-item-library", second);
    remove();
    expect(trustedController("saved-item-library")).toBe(second);
    removeSecond();
    expect(trustedController("saved-item-library")).toBeUndefined();
    expect(availableControllerIds()).toEqual([]);
  });
});
