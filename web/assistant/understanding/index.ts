export * from "./text";
export * from "./guard";
export * from "./smallTalk";
export * from "./answers";
export * from "./analysis";
export * from "./randomFilter";
export * from "./exposure";
