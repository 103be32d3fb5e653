/** Card and wheel sizes for up to six wheels side by side in an area of width W and height H. */
export interface MultiGrid {
  readonly columns: number;
  readonly padding: number;
  readonly gap: number;
  readonly cardWidth: number;
  readonly cardPadding: number;
  readonly wheelSize: number;
}

const clamp = (x: number, lo: number, hi: number) => Math.max(lo, Math.min(hi, x));

export function multiWheelGrid(n: number, width = 900, height = 700): MultiGrid {
  if (width < 620) {
    const cardWidth = Math.max(280, width - 20);
    return {
      columns: 1,
      padding: 10,
      gap: 12,
      cardWidth,
      cardPadding: 12,
      wheelSize: Math.round(clamp(Math.min(cardWidth - 110, 230), 190, 230)),
    };
  }
  const padding = width < 900 ? 18 : 24;
  const gap = width < 900 ? 14 : 20;
  let columns = n <= 1 ? 1 : n === 2 ? 2 : 3;
  const widthFor = (c: number) => (width - 2 * padding - gap * (c - 1)) / c;
  while (columns > 1 && widthFor(columns) < 300) columns--;
  const rows = Math.ceil(n / columns);
  const cardWidth = Math.max(180, widthFor(columns));
  const cardHeight = Math.max(260, (height - 2 * padding - gap * (rows - 1)) / rows);
  const cardPadding = cardWidth < 340 ? 12 : 16;
  const header = cardWidth < 320 ? 66 : 72;
  const preferred = [700, 620, 560, 480][n - 1] ?? 400;
  const wheelSize = Math.round(
    clamp(
      Math.min(preferred, cardWidth - 2 * cardPadding, cardHeight - 2 * cardPadding - header),
      180,
      700,
    ),
  );
  return { columns, padding, gap, cardWidth, cardPadding, wheelSize };
}
