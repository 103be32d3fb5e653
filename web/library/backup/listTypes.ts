// The shapes the backup formats read and write. They are structural: wheel documents satisfy
// them without this floor knowing the wheel's own types.

/** One entry of an imported list. */
export interface ImportedEntry {
  readonly text: string;
  readonly weight: number;
  readonly enabled: boolean;
  readonly color?: string;
}

/** A list read from a CSV or text file; `title` is "" when the file named none. */
export interface ImportedList {
  readonly title: string;
  readonly entries: readonly ImportedEntry[];
}

/** What the list exports need of a wheel. */
export interface ListWheel {
  readonly title: string;
  readonly entries: ReadonlyArray<{
    readonly text: string;
    readonly weight: number;
    readonly enabled: boolean;
    readonly color?: string | undefined;
  }>;
}
