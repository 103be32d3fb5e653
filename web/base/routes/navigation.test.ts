// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { setCurrentDictionary } from "../i18n/current";
import { baseDictionary } from "../i18n/lookup";
import { NAVIGATION_EVENT, installInAppNavigation, navigate, useNavigation } from "./navigation";

describe("in-app navigation", () => {
  const events: string[] = [];
  const record = () => events.push(window.location.pathname);
  window.addEventListener(NAVIGATION_EVENT, record);
  installInAppNavigation();

  afterEach(() => {
    events.length = 0;
    useNavigation.getState().setLeaveGuard(undefined);
    history.replaceState(null, "", "/");
  });

  it("pushes the localised address and announces it", () => {
    setCurrentDictionary("de-DE", baseDictionary);
    const before = history.length;
    navigate("/slots");
    expect(window.location.pathname).toBe("/de/slots");
    expect(history.length).toBe(before + 1);
    expect(events).toEqual(["/de/slots"]);
  });

  it("asks the leave guard first; staying changes nothing", () => {
    const asked: string[] = [];
    let proceed: () => void = () => undefined;
    useNavigation.getState().setLeaveGuard((target, go, stay) => {
      asked.push(target);
      proceed = go;
      stay();
    });
    navigate("/teams");
    expect(asked).toEqual(["/teams"]);
    expect(window.location.pathname).toBe("/");
    expect(events).toEqual([]);
    proceed();
    expect(events).toHaveLength(1);
  });
});
