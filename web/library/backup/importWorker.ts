// Parses import files off the interface thread, so a large file never freezes the page.
import { parseFileBytes, type ParseRequest } from "./parseFile";

self.onmessage = (event: MessageEvent<ParseRequest>) => {
  self.postMessage(parseFileBytes(event.data));
};
