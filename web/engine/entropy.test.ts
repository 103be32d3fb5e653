import { afterEach, describe, expect, it, vi } from "vitest";
import {
  TurnakiEntropyUnavailableError,
  freshWitness,
  freshWitnesses,
  secureRandomBytes,
  uniformFromBytes,
  uniformUnrecorded,
} from "./entropy";
import { recordedWinnersFresh } from "./recorded";
import { hexBytes, loadVectors } from "./testing/vectors";

const MESSAGE = "TurnakiEngine requires crypto.getRandomValues; refusing to draw without it.";
const stream = loadVectors<{ uniform: { bytes: string; value: number }[] }>("stream.json");

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("secure randomness", () => {
  it("gives fresh 32-byte witnesses", () => {
    const a = freshWitness();
    const b = freshWitness();
    expect(a.length).toBe(32);
    expect(a).not.toEqual(b);
  });

  it("hands out many distinct witnesses from one call for long runs", () => {
    const spy = vi.spyOn(globalThis.crypto, "getRandomValues");
    const ws = freshWitnesses(1000);
    expect(spy).toHaveBeenCalledTimes(1);
    spy.mockRestore();
    expect(ws.every((w) => w.length === 32)).toBe(true);
    expect(new Set(ws.map((w) => w.join())).size).toBe(1000);
  });

  it("fills requests beyond one getRandomValues call", () => {
    const bytes = secureRandomBytes(200_000);
    expect(bytes.length).toBe(200_000);
    // The tail is filled too, not left as zeros.
    expect(bytes.subarray(150_000).some((b) => b !== 0)).toBe(true);
  });

  it.each([
    ["no crypto at all", undefined],
    ["crypto without getRandomValues", {}],
    [
      "a getRandomValues that throws",
      {
        getRandomValues: () => {
          throw new Error("quota");
        },
      },
    ],
  ])("refuses to draw with %s", (_label, crypto) => {
    vi.stubGlobal("crypto", crypto);
    expect(() => freshWitness()).toThrow(TurnakiEntropyUnavailableError);
    expect(() => freshWitness()).toThrow(MESSAGE);
    expect(() => uniformUnrecorded()).toThrow(MESSAGE);
    // A refused draw makes no record.
    expect(() => recordedWinnersFresh([{ id: "a", text: "A" }])).toThrow(MESSAGE);
  });

  it.each(stream.uniform)("uniform value of bytes $bytes", ({ bytes, value }) => {
    expect(uniformFromBytes(hexBytes(bytes))).toBe(value);
  });

  it("draws the uniform value from 8 secure bytes", () => {
    const spy = vi.spyOn(globalThis.crypto, "getRandomValues");
    const u = uniformUnrecorded();
    expect(u).toBeGreaterThanOrEqual(0);
    expect(u).toBeLessThan(1);
    expect((spy.mock.calls[0]![0] as Uint8Array).length).toBe(8);
    spy.mockRestore();
  });
});
