// Saving a file the user asked for: the platform's save dialog where there is one, else a download.
import { downloadBlob } from "../../../library";

export { downloadBlob };

interface SavePickerWindow {
  showSaveFilePicker?: (options: {
    suggestedName: string;
    types: { description: string; accept: Record<string, string[]> }[];
  }) => Promise<{
    createWritable: () => Promise<{
      write: (data: Blob) => Promise<void>;
      close: () => Promise<void>;
    }>;
  }>;
}

export type SaveOutcome = "saved" | "cancelled";

/** Opens a save dialog when the platform has one, else downloads. */
export async function saveBlob(
  blob: Blob,
  fileName: string,
  description: string,
  extension: string,
): Promise<SaveOutcome> {
  const picker = (window as unknown as SavePickerWindow).showSaveFilePicker;
  if (typeof picker !== "function") {
    downloadBlob(blob, fileName);
    return "saved";
  }
  try {
    const handle = await picker.call(window, {
      suggestedName: fileName,
      types: [{ description, accept: { [blob.type]: [extension] } }],
    });
    const writable = await handle.createWritable();
    await writable.write(blob);
    await writable.close();
    return "saved";
  } catch (error) {
    if (error instanceof DOMException && error.name === "AbortError") return "cancelled";
    throw error;
  }
}
