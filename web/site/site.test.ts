import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, test } from "vitest";
import { GUIDES } from "../base/guides/catalogue";
import { LOCALES } from "../base/i18n/catalogue";
import { buildSite, readGuideTexts } from "./build";
import { cardMatches } from "./exploreSearch";
import { checkGuideTexts } from "./guideCheck";
import { parseGuideFile, renderMarkup } from "./markup";
import { cleanContactAddress } from "./pages";

describe("guide markup", () => {
  test("headings, lists, bold and links; anything else is text, never markup", () => {
    const html = renderMarkup(
      "## Steps\n\n1. Open [the wheel](/wheelspin).\n2. Press **Spin**.\n\n- a <b>\n- b & c\n\nLine one\nline two <script>x</script>",
      (path) => `/fr${path}`,
    );
    expect(html).toBe(
      [
        "<h2>Steps</h2>",
        '<ol><li>Open <a href="/fr/wheelspin">the wheel</a>.</li><li>Press <strong>Spin</strong>.</li></ol>',
        "<ul><li>a &lt;b&gt;</li><li>b &amp; c</li></ul>",
        "<p>Line one line two &lt;script&gt;x&lt;/script&gt;</p>",
      ].join("\n"),
    );
    // Only site paths become links.
    expect(renderMarkup("[x](javascript:alert(1)) [y](https://e.example)")).not.toContain("<a");
  });

  test("a guide file is split at its markers; text before the first is a comment", () => {
    const parsed = parseGuideFile("note for translators\n=== one\nA\n\nB\n=== two\r\nC\n");
    expect([...parsed]).toEqual([
      ["one", "A\n\nB"],
      ["two", "C"],
    ]);
  });
});

describe("guide check", () => {
  const full = (body: string) => new Map(GUIDES.map((guide) => [guide.id, body]));

  test("missing, empty and unknown articles and dead links are problems; so is a missing language", () => {
    const french = full("Voir [la roue](/wheelspin).");
    french.delete("run-a-raffle");
    french.set("picker-wheel", "  ");
    french.set("no-such-guide", "x");
    french.set("split-teams", "[ici](/guides/nowhere)");
    const report = checkGuideTexts(
      new Map([
        ["en-GB", full("See [how](/guides/how-receipts-work) and [privacy](/privacy).")],
        ["fr-FR", french],
      ]),
    );
    const perLanguage = report.problems.filter((problem) => !problem.endsWith("no guide texts"));
    expect(perLanguage.sort()).toEqual([
      "fr-FR: guide picker-wheel is empty",
      "fr-FR: guide run-a-raffle is missing",
      "fr-FR: guide split-teams links to /guides/nowhere, which is not a page",
      "fr-FR: unknown guide no-such-guide",
    ]);
    expect(report.problems.length - perLanguage.length).toBe(LOCALES.length - 2);
    expect(checkGuideTexts(new Map()).problems).toContain("en-GB: no guide texts");
  });

  test("the committed guide texts pass in every language", () => {
    const texts = readGuideTexts(fileURLToPath(new URL("./guides/", import.meta.url)));
    expect(checkGuideTexts(texts).problems).toEqual([]);
  });
});

describe("site build", () => {
  const dictionary = (locale: string) =>
    JSON.parse(
      readFileSync(fileURLToPath(new URL(`../i18n/${locale}.json`, import.meta.url)), "utf8"),
    ) as Record<string, string>;
  const dictionaries = new Map(["en-GB", "fr-FR", "th-TH"].map((id) => [id, dictionary(id)]));
  const guides = new Map([
    ["en-GB", new Map(GUIDES.map((guide) => [guide.id, `Body of ${guide.id}.`]))],
  ]);
  guides.set("fr-FR", new Map(GUIDES.map((guide) => [guide.id, `Texte de ${guide.id}.`])));
  const settings = { origin: "https://site.example", contactAddress: "", version: "9.0.0" };
  const files = new Map(
    buildSite(dictionaries, guides, settings).map((file) => [file.fileName, file.source]),
  );

  test("information pages in the nine languages, guides in all 30, each with its language marks", () => {
    expect(files.has("privacy/index.html")).toBe(true);
    expect(files.has("fr/privacy/index.html")).toBe(true);
    expect(files.has("th/privacy/index.html")).toBe(false);
    expect(files.has("downloads/index.html")).toBe(true);
    expect(files.has("fr/downloads/index.html")).toBe(false);
    for (const { segment } of LOCALES)
      expect(files.has(`${segment}/guides/run-a-raffle/index.html`)).toBe(true);
    expect([...files.keys()].filter((name) => /(^|\/)guides\//.test(name))).toHaveLength(
      GUIDES.length * (LOCALES.length + 1),
    );
    const thai = files.get("th/guides/run-a-raffle/index.html")!;
    expect(thai).toContain('<html lang="th-TH"');
    expect(thai).toContain('data-prerendered="th-TH"');
    // No Thai article yet: the British English one, marked as English, under a note.
    expect(thai).toContain('<div lang="en-GB"><p>Body of run-a-raffle.</p></div>');
    const french = files.get("fr/guides/run-a-raffle/index.html")!;
    expect(french).toContain("<p>Texte de run-a-raffle.</p>");
    expect(french).toContain('href="/fr/explore"');
    expect(french).toContain(
      '<link rel="alternate" hreflang="fr" href="https://site.example/fr/guides/run-a-raffle" />',
    );
    expect(french.match(/rel="alternate"/g)).toHaveLength(10);
    expect(files.get("fairness/index.html")).toContain(
      '<link rel="alternate" hreflang="en-GB" href="https://site.example/fairness" />',
    );
  });

  test("the contact page names the build's address, or says there is none", () => {
    expect(files.get("contact/index.html")).toContain(
      dictionary("en-GB")["info.contact.noAddress"],
    );
    const named = buildSite(dictionaries, guides, {
      ...settings,
      contactAddress: "ops@site.example",
    });
    const contact = named.find((file) => file.fileName === "fr/contact/index.html")!.source;
    expect(contact).toContain('<a href="mailto:ops@site.example">ops@site.example</a>');
  });

  test.each([
    ["ops@site.example", "ops@site.example"],
    [" ops@site.example ", "ops@site.example"],
    ['x"><script>@a.b', ""],
    ["not an address", ""],
    [undefined, ""],
  ])("contact address %j → %j", (value, expected) => {
    expect(cleanContactAddress(value)).toBe(expected);
  });
});

test.each([
  ["raffle", true],
  ["RUN a", true],
  ["giveaways raffle", true],
  ["raffle teams", false],
  ["  ", true],
])("explore search %j matches the raffle card: %s", (query, expected) => {
  expect(
    cardMatches("How to run a raffle From the ticket list", "Raffles and giveaways", query),
  ).toBe(expected);
});
