// Quillo's language core: plans and their checker, request understanding, the command grammar
// and slash commands. Pure data in, data out: no network, no model, no UI.
export * from "./plan";
export * from "./locales";
export * from "./understanding";
export * from "./grammar";
export * from "./slash";
export * from "./understand";
export * from "./context";
export * from "./controllers";
export * from "./warmUp";
