// /explore's search: filters the guide cards in place as the visitor types and says how many
// remain in a polite live region. The page works without it (every guide is listed).

/** The words a card is found by: its title, summary and category, lower-cased. */
export function cardMatches(cardText: string, categoryText: string, query: string): boolean {
  const wanted = query.replace(/\s+/g, " ").trim().toLocaleLowerCase();
  if (wanted === "") return true;
  const haystack = `${cardText} ${categoryText}`.replace(/\s+/g, " ").toLocaleLowerCase();
  return wanted.split(" ").every((word) => haystack.includes(word));
}

function filter(input: HTMLInputElement): void {
  let shown = 0;
  for (const section of document.querySelectorAll<HTMLElement>("[data-category]")) {
    const category = section.querySelector("h2")?.textContent ?? "";
    let inSection = 0;
    for (const card of section.querySelectorAll<HTMLElement>("[data-guide]")) {
      const match = cardMatches(card.textContent ?? "", category, input.value);
      card.hidden = !match;
      if (match) inSection += 1;
    }
    section.hidden = inSection === 0;
    shown += inSection;
  }
  const status = document.getElementById("guide-status");
  if (!status) return;
  if (input.value.trim() === "") {
    status.textContent = "";
    return;
  }
  const template =
    document.getElementById(shown === 0 ? "guide-none-text" : "guide-count-text")?.textContent ??
    "";
  status.textContent = template.replace("{count}", String(shown));
}

if (typeof document !== "undefined") {
  const input = document.getElementById("guide-search");
  if (input instanceof HTMLInputElement) {
    input.form?.addEventListener("submit", (event) => event.preventDefault());
    input.addEventListener("input", () => filter(input));
    // A query typed before the script ran (or restored by the browser) counts too.
    if (input.value) filter(input);
  }
}
