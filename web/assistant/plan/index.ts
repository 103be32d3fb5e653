export * from "./values";
export * from "./steps";
export * from "./plan";
export * from "./registry";
export * from "./snapshot";
export * from "./fingerprint";
export * from "./pools";
