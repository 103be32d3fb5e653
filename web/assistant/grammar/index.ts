export * from "./results";
export * from "./phrases";
export * from "./lists";
export { parseClause, findLocale, spinDuration } from "./clause";
export { parseSurface, guideByPosition } from "./surfaces";
export { parseCommand, cleanCommand, splitCommandClauses, casualRewrite } from "./parse";
export { CLARIFY_TEXTS } from "./build";
export { correctTypos, editDistance } from "./typos";
