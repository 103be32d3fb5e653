// A spreadsheet is a zip archive. Before a spreadsheet library inflates it in memory, the
// archive is walked here: the declared sizes are checked, and every member is inflated as a
// stream and counted, so a zip bomb (or an archive lying about its sizes) is refused after at
// most the limit's worth of work.

export const MAX_UNZIPPED_BYTES = 100 * 1024 * 1024;
const MAX_MEMBERS = 10_000;

export class ZipGuardError extends Error {
  override readonly name = "ZipGuardError";
}

interface Member {
  readonly method: number;
  readonly compressedSize: number;
  readonly size: number;
  readonly dataStart: number;
}

function members(bytes: Uint8Array): Member[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  // The end-of-central-directory record sits in the last 64 KiB + 22 bytes.
  let eocd = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); i--) {
    if (view.getUint32(i, true) === 0x06054b50) {
      eocd = i;
      break;
    }
  }
  if (eocd < 0) throw new ZipGuardError("not a zip archive");
  const count = view.getUint16(eocd + 10, true);
  let at = view.getUint32(eocd + 16, true);
  if (count > MAX_MEMBERS) throw new ZipGuardError("too many members");
  const out: Member[] = [];
  for (let k = 0; k < count; k++) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) {
      throw new ZipGuardError("broken central directory");
    }
    const method = view.getUint16(at + 10, true);
    const compressedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) {
      throw new ZipGuardError("broken local header");
    }
    const dataStart =
      local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (dataStart + compressedSize > bytes.length) throw new ZipGuardError("member past the end");
    out.push({ method, compressedSize, size, dataStart });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return out;
}

async function inflatedSize(data: Uint8Array, budget: number): Promise<number> {
  const stream = new Blob([data as BlobPart])
    .stream()
    .pipeThrough(new DecompressionStream("deflate-raw"));
  const reader = stream.getReader();
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return total;
    total += value.byteLength;
    if (total > budget) {
      await reader.cancel().catch(() => undefined);
      throw new ZipGuardError("inflates past the limit");
    }
  }
}

/** Throws `ZipGuardError` unless the archive inflates to at most `limit` bytes in all. */
export async function checkZipArchive(
  bytes: Uint8Array,
  limit = MAX_UNZIPPED_BYTES,
): Promise<void> {
  const list = members(bytes);
  let declared = 0;
  for (const m of list) {
    if (m.method !== 0 && m.method !== 8) throw new ZipGuardError("unknown compression");
    declared += m.size;
  }
  if (declared > limit) throw new ZipGuardError("declares more than the limit");
  if (typeof DecompressionStream !== "function") return; // the declared sizes are all we have
  let budget = limit;
  for (const m of list) {
    if (m.method === 0) {
      budget -= m.compressedSize;
    } else {
      const data = bytes.subarray(m.dataStart, m.dataStart + m.compressedSize);
      budget -= await inflatedSize(data, budget);
    }
    if (budget < 0) throw new ZipGuardError("inflates past the limit");
  }
}
