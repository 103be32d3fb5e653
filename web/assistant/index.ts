// Quillo: plans and their checker, request understanding, the command grammar, slash commands
// and the executor that runs a checked plan through the tools' registered controllers.
export * from "./plan";
export * from "./locales";
export * from "./understanding";
export * from "./grammar";
export * from "./slash";
export * from "./understand";
export * from "./context";
export * from "./controllers";
export * from "./warmUp";
export * from "./executor";
export * from "./session";
