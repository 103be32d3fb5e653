// A look at a workbook's zip directory before it is opened, so a zip bomb is refused unopened.

export const MAX_WORKBOOK_BYTES = 50 * 1024 * 1024;
export const MAX_UNPACKED_BYTES = 400 * 1024 * 1024;
const MAX_ENTRIES = 20_000;
/** Compression beyond this ratio for a large part is a bomb, not a spreadsheet. */
const MAX_RATIO = 200;

/** Why the archive is refused, or undefined when it may be opened. */
export function zipProblem(bytes: Uint8Array): string | undefined {
  if (bytes.length > MAX_WORKBOOK_BYTES) return "file too large";
  if (bytes.length < 22 || bytes[0] !== 0x50 || bytes[1] !== 0x4b) return "not a zip archive";
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  // The end-of-directory record sits in the last 22 + 65535 bytes.
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 0xffff); i--) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) return "no zip directory";
  const entries = view.getUint16(end + 10, true);
  const dirOffset = view.getUint32(end + 16, true);
  if (entries > MAX_ENTRIES) return "too many parts";
  let at = dirOffset;
  let unpacked = 0;
  for (let n = 0; n < entries; n++) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) {
      return "damaged zip directory";
    }
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    if (size === 0xffffffff || packed === 0xffffffff) return "zip64 parts are not read";
    unpacked += size;
    if (unpacked > MAX_UNPACKED_BYTES) return "unpacks too large";
    if (size > 1024 * 1024 && size / Math.max(1, packed) > MAX_RATIO) return "compression ratio";
    at +=
      46 +
      view.getUint16(at + 28, true) +
      view.getUint16(at + 30, true) +
      view.getUint16(at + 32, true);
  }
  return undefined;
}
