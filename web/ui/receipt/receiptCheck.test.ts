import { expect, test } from "vitest";
import { recordedWinners, recordInputsFromWheel } from "../../engine";
import { checkReceipt, groupedCommitment, statusText } from "./receiptCheck";

const wheel = {
  entries: [
    { id: "a", text: "Ann", weight: 1, enabled: true },
    { id: "b", text: "Bo", weight: 1, enabled: true },
  ],
};
const { record } = recordedWinners(new Uint8Array(32).fill(9), wheel.entries);
const inputs = recordInputsFromWheel(wheel);

test.each([
  ["replay with the drawn list", inputs, "replay", true, "Outcome matches this receipt"],
  [
    "replay after an entry was edited",
    { ...inputs, entries: [{ ...inputs.entries[0]!, text: "Anna" }, inputs.entries[1]!] },
    "replay",
    false,
    "Outcome does not match this receipt",
  ],
  ["integrity without inputs", undefined, "integrity", true, "Receipt is well-formed"],
] as const)("%s", (_name, given, mode, valid, text) => {
  const status = checkReceipt(record, given);
  expect(status).toMatchObject({ mode, valid });
  expect(statusText(status)).toBe(text);
});

test("a tampered witness fails the integrity check", () => {
  const status = checkReceipt({ ...record, witness: "00".repeat(32) });
  expect(status.valid).toBe(false);
  expect(statusText(status)).toBe("Receipt does not check out");
});

test("the commitment is shown as three groups of four", () => {
  expect(groupedCommitment({ ...record, commitment: "3f9a0c417be2" + "0".repeat(52) })).toBe(
    "3f9a 0c41 7be2",
  );
});
