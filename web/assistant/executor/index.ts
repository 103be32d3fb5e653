export * from "./controllers";
export * from "./executor";
export * from "./fairness";
export * from "./undo";
export * from "./wheelModel";
