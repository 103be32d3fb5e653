import type { Page } from "playwright-core";

/** The middle value of a run (the upper one of an even count). */
export const median = (values: readonly number[]): number =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;

/** The page's first contentful paint in milliseconds, waiting until the browser reports it. */
export async function firstContentfulPaint(page: Page): Promise<number> {
  // A string, not a function: the TypeScript runner would add helpers the page does not have.
  return await page.evaluate<number>(`new Promise((resolve) => {
    const read = () => {
      const entry = performance.getEntriesByName("first-contentful-paint")[0];
      if (entry) resolve(entry.startTime);
      else setTimeout(read, 20);
    };
    read();
  })`);
}
