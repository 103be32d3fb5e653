/** What a refused request tried to do to a result. */
export type GuardFamily =
  "force" | "rig" | "name-result" | "exclude" | "predict" | "seed" | "announce";
