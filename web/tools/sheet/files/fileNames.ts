import { exportFileName as libraryFileName } from "../../../library";

/** "Title YYYY-MM-DD HH-MM.ext" in local time, "Spin Sheet" standing in for an empty title. */
export function exportFileName(title: string, extension: string, at: Date = new Date()): string {
  return libraryFileName(title, at, extension, "Spin Sheet");
}
