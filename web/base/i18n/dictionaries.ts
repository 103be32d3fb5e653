import { BASE_LOCALE, baseDictionary, type Dictionary } from "./lookup";

// One lazily loaded module per language; the base is bundled with the entry.
const loaders = import.meta.glob<Dictionary>(["../../i18n/*.json", "!../../i18n/en-GB.json"], {
  import: "default",
});

function loaderFor(id: string): (() => Promise<Dictionary>) | undefined {
  return loaders[`../../i18n/${id}.json`];
}

const cache = new Map<string, Dictionary>([[BASE_LOCALE, baseDictionary]]);
const inFlight = new Map<string, Promise<Dictionary>>();

export function cachedDictionary(id: string): Dictionary | undefined {
  return cache.get(id);
}

/** The language's dictionary layered over the base; one load per language at a time. */
export function loadDictionary(id: string): Promise<Dictionary> {
  const cached = cache.get(id);
  if (cached) return Promise.resolve(cached);
  let pending = inFlight.get(id);
  if (!pending) {
    const load = loaderFor(id);
    pending = (load ? load() : Promise.reject(new Error(`no dictionary for ${id}`)))
      .then((translated) => {
        const layered: Dictionary = { ...baseDictionary, ...translated };
        cache.set(id, layered);
        return layered;
      })
      .finally(() => inFlight.delete(id));
    inFlight.set(id, pending);
  }
  return pending;
}
