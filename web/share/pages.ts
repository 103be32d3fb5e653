// The pages this folder offers, loaded together as one chunk.
export { LocalSharePage, ShortSharePage } from "./SharedPage";
export { EmbedPage } from "./EmbedPage";
export { ShareManager } from "./ShareManager";
