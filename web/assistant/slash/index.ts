export * from "./commands";
export { SLASH_WORDS, localName, localValue } from "./words";
export * from "./run";
