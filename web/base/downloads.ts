// The packages the web site offers: turnaki-server lists its downloads folder in
// /downloads/files.json. Read leniently; a listing that cannot be read offers nothing, so no page
// ever links to a file that is not there.

export interface DownloadFile {
  readonly name: string;
  readonly size: number;
  readonly sha256: string;
}

export const DOWNLOADS_LISTING = "/downloads/files.json";

const SAFE_NAME = /^[A-Za-z0-9_+-][A-Za-z0-9._+-]{0,199}$/;

export function parseDownloads(data: unknown): DownloadFile[] {
  const files = (data as { files?: unknown } | null)?.files;
  if (!Array.isArray(files)) return [];
  return files.flatMap((item: unknown) => {
    const { name, size, sha256 } = (item ?? {}) as Record<string, unknown>;
    const valid =
      typeof name === "string" &&
      SAFE_NAME.test(name) &&
      typeof size === "number" &&
      Number.isSafeInteger(size) &&
      size > 0 &&
      typeof sha256 === "string" &&
      /^[0-9a-f]{64}$/.test(sha256);
    return valid ? [{ name, size, sha256 }] : [];
  });
}

export async function fetchDownloads(fetcher: typeof fetch = fetch): Promise<DownloadFile[]> {
  try {
    const response = await fetcher(DOWNLOADS_LISTING, { cache: "no-store" });
    if (!response.ok) return [];
    return parseDownloads(await response.json());
  } catch {
    return [];
  }
}

export const downloadAddress = (file: DownloadFile): string =>
  `/downloads/${encodeURIComponent(file.name)}`;

/** A size as people read it, in the page's language: "12.4 MB". */
export function formatSize(bytes: number, locale: string): string {
  const megabytes = bytes / 1_000_000;
  const unit = megabytes >= 1 ? "megabyte" : "kilobyte";
  const value = megabytes >= 1 ? megabytes : bytes / 1000;
  return new Intl.NumberFormat(locale, {
    style: "unit",
    unit,
    maximumFractionDigits: 1,
  }).format(value);
}
