// The downloads page's list: the packages the site's server really has, with size and SHA-256.
// Without a listing (the desktop program, a site without a downloads folder) the page keeps its
// note that nothing is published and its build-from-source steps.
import { downloadAddress, fetchDownloads, formatSize } from "../base/downloads.ts";

async function fill(): Promise<void> {
  const list = document.getElementById("download-files");
  const section = document.getElementById("download-package");
  const none = document.getElementById("download-none");
  if (!list || !section) return;
  const files = await fetchDownloads();
  if (files.length === 0) return;
  const sizeLabel = document.getElementById("download-size-text")?.textContent ?? "Size";
  const sumLabel = document.getElementById("download-checksum-text")?.textContent ?? "SHA-256";
  const locale = document.documentElement.lang || "en-GB";
  list.replaceChildren(
    ...files.map((file) => {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = downloadAddress(file);
      link.setAttribute("download", "");
      link.className = "button";
      link.textContent = file.name;
      const facts = document.createElement("p");
      facts.textContent = `${sizeLabel}: ${formatSize(file.size, locale)} · ${sumLabel}: `;
      const sum = document.createElement("code");
      sum.textContent = file.sha256;
      facts.append(sum);
      item.append(link, facts);
      return item;
    }),
  );
  section.hidden = false;
  if (none) none.hidden = true;
}

if (typeof document !== "undefined") void fill();
