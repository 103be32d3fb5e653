// Export file names: the title made safe for every file system, then the local date and time.

// eslint-disable-next-line no-control-regex -- control characters are what is replaced
const UNSAFE = /[\u0000-\u001f\u007f<>:"/\\|?*]/g;

export function safeFileTitle(title: string, fallback = "Spin Sheet"): string {
  const cleaned = title
    .replace(UNSAFE, "-")
    .trim()
    .replace(/\s+/g, " ")
    .replace(/[. ]+$/, "");
  return cleaned === "" ? fallback : cleaned;
}

const pad = (n: number) => String(n).padStart(2, "0");

/** "Title YYYY-MM-DD HH-MM.ext" in local time. */
export function exportFileName(title: string, extension: string, at: Date = new Date()): string {
  const stamp = `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())} ${pad(at.getHours())}-${pad(at.getMinutes())}`;
  return `${safeFileTitle(title)} ${stamp}.${extension}`;
}
