import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { OddsStrip } from "./OddsStrip";

describe("OddsStrip", () => {
  it("shows the summary, one segment per slice in its colour, and the two links", () => {
    const html = renderToStaticMarkup(
      <OddsStrip
        wheel={{
          entries: [
            { id: "a", weight: 1 },
            { id: "b", weight: 3, color: "#000000" },
            { id: "c", weight: 5, enabled: false },
          ],
          settings: { weightedEntries: true, colorPalette: ["#111111", "#222222"] },
        }}
      />,
    );
    expect(html).toContain("Weighted · 25% to 75%");
    expect(html).toContain('aria-live="polite"');
    expect(html.match(/data-share=/g)).toHaveLength(2);
    expect(html).toContain(
      'data-share="0.25" style="flex-grow:0.25;flex-basis:0;background:#111111"',
    );
    expect(html).toContain('href="/fairness"');
    expect(html).toContain('href="/verify"');
  });
});
