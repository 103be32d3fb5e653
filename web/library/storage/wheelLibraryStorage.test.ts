import { describe, expect, it } from "vitest";
import {
  ENTRIES_PER_SLICE,
  readWheelLibraryText,
  slimWheelLibraryText,
  wheelLibraryText,
  wheelLibraryTextSteps,
} from "./wheelLibraryStorage";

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

  it("builds a large wheel in slices into the text one serialisation gives", () => {
    // Texts that look like the stand-in for the entries must not confuse the splice.
    const entries = Array.from({ length: 2 * ENTRIES_PER_SLICE + 3 }, (_, i) => ({
      id: `e${i}`,
      text: i === 7 ? '"entries":"\u0000turnaki-entries\u0000"' : `Name ${i}`,
      weight: 1,
    }));
    const wheel = {
      id: "big",
      title: "\u0000turnaki-entries\u0000",
      entries,
      settings: { entries: "x" },
      history: [{ id: "h", recordInputs: { entries: [{ id: "e1" }] } }],
    };
    const library = state([{ id: "small", title: "Small", entries: [] }, wheel]);
    const steps = wheelLibraryTextSteps(library);
    let count = 0;
    let step = steps.next();
    while (!step.done) {
      count++;
      step = steps.next();
    }
    expect(count).toBeGreaterThanOrEqual(3);
    const expected = JSON.stringify({ state: library, version: 12 });
    expect(step.value).toBe(expected);
    expect(wheelLibraryText(library)).toBe(expected);
  });

  it("slims only when there is inline media or history to cut", () => {
    const plain = state([{ id: "a", title: "A", history: [{ id: "h" }] }]);
    const text = wheelLibraryText(plain);
    expect(slimWheelLibraryText(plain, text)).toBe(text);
    const long = Array.from({ length: 15 }, (_, i) => ({ id: `h${i}` }));
    const withHistory = state([{ id: "a", title: "A", history: long }]);
    const slimmed = slimWheelLibraryText(withHistory, wheelLibraryText(withHistory));
    expect(JSON.parse(slimmed).state.wheels[0].history).toHaveLength(12);
    const media = state([
      { id: "a", title: "A", settings: { logo: "data:image/png;base64,AAAA" } },
    ]);
    expect(slimWheelLibraryText(media, wheelLibraryText(media))).not.toContain("data:image");
  });
});
