// The lab's worker: runs one request at a time off the interface thread. Cancel ends the worker.
import { runLabRequest, type LabMessage, type LabRequest } from "./labProtocol";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<LabRequest>) => void) | null;
  postMessage(message: LabMessage): void;
};

scope.onmessage = (event) => {
  void runLabRequest(event.data, (message) => scope.postMessage(message));
};
