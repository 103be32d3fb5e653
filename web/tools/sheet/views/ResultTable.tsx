import { useI18n } from "../../../base";

const SHOWN_ROWS = 1000;

/** A result table; very long results show their first thousand rows and a count of the rest. */
export function ResultTable({
  headings,
  rows,
}: {
  headings: readonly string[];
  rows: readonly (readonly string[])[];
}) {
  const { t } = useI18n();
  return (
    <div className="sheet-table-wrap">
      <table className="sheet-table" data-testid="sheet-result-table">
        <thead>
          <tr>
            {headings.map((h, i) => (
              <th key={i} scope="col">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.slice(0, SHOWN_ROWS).map((row, r) => (
            <tr key={r}>
              {headings.map((_, c) => {
                const cell = row[c] ?? "";
                return (
                  <td key={c} className={cell === "" ? "sheet-table__empty" : undefined}>
                    {cell === "" ? t("sheet.emptyCell") : cell}
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
      {rows.length > SHOWN_ROWS && (
        <p className="sheet-muted">{t("sheet.moreRows", { count: rows.length - SHOWN_ROWS })}</p>
      )}
    </div>
  );
}
