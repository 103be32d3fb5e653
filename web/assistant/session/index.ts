export * from "./greeting";
export * from "./runtime";
export * from "./store";
