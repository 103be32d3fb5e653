const pad = (n: number) => String(n).padStart(2, "0");

/** Local date and time as YYYY-MM-DD HH-mm. */
export function localStamp(date: Date): string {
  return (
    `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ` +
    `${pad(date.getHours())}-${pad(date.getMinutes())}`
  );
}

/**
 * A title made safe as a file name: control characters and < > : " / \ | ? * become "-",
 * trimmed, white space collapsed, trailing dots and blanks dropped.
 */
export function safeFileTitle(title: string, fallback: string): string {
  const cleaned = title
    // eslint-disable-next-line no-control-regex
    .replace(/[\u0000-\u001f\u007f<>:"/\\|?*]/g, "-")
    .trim()
    .replace(/\s+/g, " ")
    .replace(/[. ]+$/, "");
  return cleaned === "" ? fallback : cleaned;
}

/** "<title> YYYY-MM-DD HH-mm.<ext>" */
export function exportFileName(title: string, date: Date, extension: string, fallback = "Turnaki") {
  return `${safeFileTitle(title, fallback)} ${localStamp(date)}.${extension}`;
}

/** Offers a file as a download; the temporary address is released a second later. */
export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** Offers text as a download. */
export function downloadText(text: string, fileName: string, mediaType: string): void {
  downloadBlob(new Blob([text], { type: mediaType }), fileName);
}
