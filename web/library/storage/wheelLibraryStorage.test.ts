import { describe, expect, it } from "vitest";
import { readWheelLibraryText, wheelLibraryText } from "./wheelLibraryStorage";

const state = (wheels: object[]) => ({
  wheels,
  palettes: [{ id: "turnaki", name: "Turnaki", colors: ["#19D5FF"] }],
  activeWheelId: "a",
  rightPanelOpen: true,
  multiView: false,
  spinMode: "wheel",
});

describe("wheel library envelope", () => {
  it("is the same JSON a plain serialisation gives, with trimmed history", () => {
    const history = Array.from({ length: 25 }, (_, i) => ({ id: `h${i}`, recordInputs: { n: i } }));
    const wheels = [
      { id: "a", title: 'Quote " and \\ back', history },
      { id: "b", title: "No history" },
    ];
    const text = wheelLibraryText(state(wheels));
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed)).toEqual(["state", "version"]);
    expect(parsed.version).toBe(12);
    expect(Object.keys(parsed.state)).toEqual([
      "wheels",
      "palettes",
      "activeWheelId",
      "rightPanelOpen",
      "multiView",
      "spinMode",
    ]);
    expect(parsed.state.wheels[0].title).toBe('Quote " and \\ back');
    expect(parsed.state.wheels[0].history).toHaveLength(20);
    expect(readWheelLibraryText(text)).toEqual(parsed.state);
  });

  it("follows a changed wheel record and reuses unchanged ones", () => {
    const first = { id: "a", title: "One" };
    const before = wheelLibraryText(state([first]));
    const after = wheelLibraryText(state([{ ...first, title: "Two" }]));
    expect(JSON.parse(before).state.wheels[0].title).toBe("One");
    expect(JSON.parse(after).state.wheels[0].title).toBe("Two");
    expect(wheelLibraryText(state([first]))).toBe(before);
  });
});
