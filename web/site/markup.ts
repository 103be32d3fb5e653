// The guides' plain-text markup, turned into HTML at build time. Deliberately small: paragraphs,
// "## " headings, "- " and "1. " lists, **bold** and [links](/path). Writers of 30 languages edit
// these files, so the format has nothing that can break a page (no raw HTML: it is escaped).

const ESCAPES: Readonly<Record<string, string>> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => ESCAPES[char] ?? char);
}

/** Inline markup of one escaped line: bold and links whose target is a site path. */
function inline(text: string, link: (path: string) => string): string {
  return escapeHtml(text)
    .replace(/\*\*(.+?)\*\*/g, "<strong>$1</strong>")
    .replace(
      /\[([^\]]+)\]\((\/[^)\s]*)\)/g,
      (_match, label: string, path: string) => `<a href="${escapeHtml(link(path))}">${label}</a>`,
    );
}

/** The site paths an article links to, so a check can find dead ones before the build does. */
export function linkedPaths(source: string): string[] {
  return [...source.matchAll(/\[[^\]]+\]\((\/[^)\s]*)\)/g)].map((match) => match[1]!);
}

/**
 * An article's HTML. Blocks are separated by blank lines; a block whose lines all start with
 * "- " (or "1. ", "2. ", …) is a list; "## " starts a heading (h2, the page's h1 is the title).
 */
export function renderMarkup(
  source: string,
  link: (path: string) => string = (path) => path,
): string {
  const blocks = source
    .replace(/\r\n?/g, "\n")
    .split(/\n\s*\n/)
    .map((block) => block.trim())
    .filter(Boolean);
  return blocks
    .map((block) => {
      const lines = block.split("\n").map((line) => line.trim());
      if (lines.length === 1 && lines[0]!.startsWith("## ")) {
        return `<h2>${inline(lines[0]!.slice(3), link)}</h2>`;
      }
      if (lines.every((line) => line.startsWith("- "))) {
        const items = lines.map((line) => `<li>${inline(line.slice(2), link)}</li>`);
        return `<ul>${items.join("")}</ul>`;
      }
      if (lines.every((line) => /^\d+\.\s/.test(line))) {
        const items = lines.map(
          (line) => `<li>${inline(line.replace(/^\d+\.\s+/, ""), link)}</li>`,
        );
        return `<ol>${items.join("")}</ol>`;
      }
      return `<p>${inline(lines.join(" "), link)}</p>`;
    })
    .join("\n");
}

/**
 * One language's guide file: each article starts with a line "=== <id>" and runs to the next.
 * Text before the first marker is a comment for translators.
 */
export function parseGuideFile(source: string): Map<string, string> {
  const articles = new Map<string, string>();
  let id: string | undefined;
  let lines: string[] = [];
  const close = () => {
    if (id !== undefined) articles.set(id, lines.join("\n").trim());
  };
  for (const line of source.replace(/\r\n?/g, "\n").split("\n")) {
    const marker = /^===\s+([a-z0-9-]+)\s*$/.exec(line);
    if (marker) {
      close();
      id = marker[1]!;
      lines = [];
    } else if (id !== undefined) {
      lines.push(line);
    }
  }
  close();
  return articles;
}
