import { createRequire } from "node:module";
import type { Page } from "playwright-core";

const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

/** The rules of WCAG 2.1 levels A and AA. */
const WCAG_21_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

export interface AxeFinding {
  readonly id: string;
  readonly help: string;
  /** One line per offending element: its selector and what axe said about it. */
  readonly nodes: readonly string[];
}

/**
 * Runs axe-core's WCAG 2.1 AA rules (and the heading order) over the page as it stands and returns what fails, in a form
 * that reads well in a test's diff (an empty list is a pass).
 */
export async function axeFindings(page: Page): Promise<AxeFinding[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async (tags) => {
    const axe = (window as unknown as { axe: typeof import("axe-core") }).axe;
    const wcag = await axe.run(document, { runOnly: { type: "tag", values: tags } });
    // Headings that skip a level leave a screen reader's outline with holes; axe files the
    // rule as a best practice, outside the WCAG tags, so it is asked for by name.
    const headings = await axe.run(document, {
      runOnly: { type: "rule", values: ["heading-order"] },
    });
    return [...wcag.violations, ...headings.violations].map((v) => ({
      id: v.id,
      help: v.help,
      nodes: v.nodes.map((n) => `${n.target.join(" ")}: ${n.failureSummary ?? ""}`),
    }));
  }, WCAG_21_AA);
}
