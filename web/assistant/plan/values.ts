// Argument value kinds shared by every step. Strings are trimmed before their length is checked,
// so a plan comes out of the checker with trimmed strings.
import { z } from "./zod";

/** True when the text has no character below 32 and no DEL. */
export function isPlain(text: string): boolean {
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 32 || code === 127) return false;
  }
  return true;
}

export function isOneLine(text: string): boolean {
  return !/[\r\n]/.test(text);
}

const bounded = (min: number, max: number) => z.string().trim().min(min).max(max);

export const plainText = (min: number, max: number) =>
  bounded(min, max).refine(isPlain, "control characters are not allowed");
export const oneLineText = (min: number, max: number) =>
  bounded(min, max).refine(isOneLine, "line breaks are not allowed");

export const idValue = plainText(1, 256);
export const titleValue = bounded(1, 120);
export const oneLineTitle = oneLineText(1, 120);
export const entryText = oneLineText(1, 500);
export const nameValue = oneLineText(1, 60);
export const nameList = z.array(nameValue).min(1).max(250);
export const valueText = oneLineText(1, 120);
export const valueList = z.array(valueText).min(1).max(250);
export const columnRef = oneLineText(1, 60);
export const RESULT_ID = /^[a-z][a-zA-Z0-9_-]{0,31}$/;
/** Result ids are matched as written, never trimmed. */
export const resultId = z.string().regex(RESULT_ID);
export const textQuery = plainText(1, 120);
export const templateAlias = z.string().regex(/^template-[a-z0-9]{7}$/);
export const libraryItemAlias = z.string().regex(/^library-[a-z0-9]{7}$/);
export const shareLinkAlias = z.string().regex(/^share-[a-z0-9]{7}$/);
export const liveRoomCode = z.string().regex(/^[A-Z0-9]{6}$/);
export const replacementMode = z.enum(["withReplacement", "withoutReplacement"]);

/** The wheel id that means "the wheel now open". */
export const ACTIVE_WHEEL = "__ACTIVE__";
