// Lists, per language, keys missing from its dictionary and texts whose placeholders differ from
// British English. A missing text, a mismatched placeholder or an unreadable file fails the check.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { LOCALES } from "../base/i18n/catalogue";
import { checkDictionary, reportFails } from "../base/i18n/check";
import { readGuideTexts } from "../site/build";
import { checkGuideTexts } from "../site/guideCheck";

const dir = fileURLToPath(new URL("../i18n/", import.meta.url));
const listAll = process.argv.includes("--all");
const SHOWN = 12;

function read(id: string): Record<string, string> | undefined {
  try {
    return JSON.parse(readFileSync(`${dir}${id}.json`, "utf8")) as Record<string, string>;
  } catch (error) {
    console.error(`${id}: cannot read ${id}.json (${String(error)})`);
    return undefined;
  }
}

const base = read("en-GB");
let failed = base === undefined;
let missingTotal = 0;
for (const { id } of LOCALES) {
  if (!base || id === "en-GB") continue;
  const own = read(id);
  if (!own) {
    failed = true;
    continue;
  }
  const full = checkDictionary(id, base, own);
  // American English overrides only what differs and inherits the rest by design.
  const report = id === "en-US" ? { ...full, missing: [] } : full;
  missingTotal += report.missing.length;
  if (reportFails(report)) failed = true;
  const parts = [`${report.missing.length} missing`, `${report.mismatched.length} mismatched`];
  if (report.unknown.length) parts.push(`${report.unknown.length} unknown`);
  console.log(`${id}: ${parts.join(", ")}`);
  const shown = listAll ? report.missing : report.missing.slice(0, SHOWN);
  if (shown.length) {
    const more = report.missing.length - shown.length;
    console.log(`  missing: ${shown.join(", ")}${more > 0 ? `, … and ${more} more` : ""}`);
  }
  if (report.unknown.length) console.log(`  unknown: ${report.unknown.join(", ")}`);
  for (const { key, expected, found } of report.mismatched) {
    console.log(
      `  MISMATCH ${key}: expected {${expected.join("}, {")}} found {${found.join("}, {")}}`,
    );
  }
}
console.log(
  `i18n-check: ${Object.keys(base ?? {}).length} base keys, ${missingTotal} missing translations` +
    (listAll ? "" : " (--all lists every key)"),
);
// The guide articles: one file per language under site/guides/.
const guides = checkGuideTexts(
  readGuideTexts(fileURLToPath(new URL("../site/guides", import.meta.url))),
);
for (const problem of guides.problems) console.log(`  GUIDE ${problem}`);
if (guides.problems.length) failed = true;
console.log(`i18n-check: guide articles checked in ${LOCALES.length} languages`);
if (failed) {
  console.error(
    "i18n-check: every dictionary must translate every key with British English's placeholders",
  );
  process.exit(1);
}
