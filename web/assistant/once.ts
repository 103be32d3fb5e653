// Tables the language core builds on first use rather than when its module loads: the studio
// loads the assistant while the page is in use, and compiling every language's patterns up front
// would hold the page for hundreds of milliseconds.

/** `build`'s result, built on the first call and kept. */
export function once<T>(build: () => T): () => T {
  let built = false;
  let value: T;
  return () => {
    if (!built) {
      value = build();
      built = true;
    }
    return value;
  };
}

/** A cache of per-key results, each built on its first request. */
export function perKey<K, V>(build: (key: K) => V): (key: K) => V {
  const cache = new Map<K, V>();
  return (key) => {
    let value = cache.get(key);
    if (value === undefined && !cache.has(key)) {
      value = build(key);
      cache.set(key, value);
    }
    return value as V;
  };
}
