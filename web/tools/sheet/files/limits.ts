// How much an import may hold; more is refused rather than read for minutes.
export const MAX_IMPORT_ROWS = 250_000;
export const MAX_IMPORT_COLUMNS = 1_000;
