import { useEffect, useRef, useState, type RefObject } from "react";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useI18n } from "../../base";
import type { EntryWindow, Wheel } from "../documents";
import { useWheelLibrary } from "../store";
import {
  LIST_PAGED_ABOVE,
  LIST_PAGE_LINES,
  lineDots,
  listPages,
  visibleRows,
} from "./entryFigures";

const APPLY_AFTER_MS = 300;

/** Lines in `text`, counted without splitting it. */
function lineCount(text: string): number {
  let count = 1;
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) count++;
  return count;
}
const LINE_HEIGHT = 24;

/**
 * Calls `flush` before the page is hidden or left. Capturing on the window runs it ahead of the
 * storage writer's own flush (bound on the document and in the bubbling phase), so the last
 * typed line is part of what is written.
 */
function useFlushOnLeave(flush: () => void) {
  const latest = useRef(flush);
  useEffect(() => {
    latest.current = flush;
  });
  useEffect(() => {
    const onVisibility = () => {
      if (document.visibilityState === "hidden") latest.current();
    };
    const onLeave = () => latest.current();
    window.addEventListener("visibilitychange", onVisibility, true);
    window.addEventListener("pagehide", onLeave, true);
    window.addEventListener("beforeunload", onLeave, true);
    return () => {
      window.removeEventListener("visibilitychange", onVisibility, true);
      window.removeEventListener("pagehide", onLeave, true);
      window.removeEventListener("beforeunload", onLeave, true);
    };
  }, []);
}

/** The list editor: one entry per line with its slice colour beside it. A very long list is
 *  shown a page at a time: a text area of 100,000 lines takes seconds to lay out. */
export function EntriesListView({
  wheel,
  areaRef,
}: {
  readonly wheel: Wheel;
  readonly areaRef: RefObject<HTMLTextAreaElement | null>;
}) {
  const { t, formatNumber } = useI18n();
  const setEntryLines = useWheelLibrary((s) => s.setEntryLines);
  const total = wheel.entries.length;
  const pages = listPages(total);
  const [pageWanted, setPage] = useState(0);
  const page = Math.min(pageWanted, pages - 1);
  const pageWindow: EntryWindow | undefined =
    pages > 1 ? { start: page * LIST_PAGE_LINES, count: LIST_PAGE_LINES } : undefined;
  const first = pageWindow?.start ?? 0;
  const shown = pageWindow ? wheel.entries.slice(first, first + pageWindow.count) : wheel.entries;
  const stored = shown.map((e) => e.text).join("\n");
  const [draft, setDraft] = useState<string | null>(null);
  const [scroll, setScroll] = useState({ top: 0, height: 240 });
  const timer = useRef<number | undefined>(undefined);
  const pending = useRef<{ wheelId: string; text: string; window?: EntryWindow } | null>(null);

  const flush = () => {
    window.clearTimeout(timer.current);
    const p = pending.current;
    pending.current = null;
    if (p) setEntryLines(p.wheelId, p.text, p.window);
  };
  useFlushOnLeave(flush);

  // Switching wheels (or leaving) applies what was typed to the wheel it was typed for.
  useEffect(
    () => () => {
      flush();
      setDraft(null);
      setPage(0);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [wheel.id],
  );

  const turnPage = (to: number) => {
    flush();
    setDraft(null);
    setPage(Math.max(0, Math.min(pages - 1, to)));
    const area = areaRef.current;
    if (area) area.scrollTop = 0;
    setScroll((s) => ({ ...s, top: 0 }));
  };

  const text = draft ?? stored;
  const lines = text.split(/\r?\n/);
  const dots = lineDots(lines, wheel, first);
  const { start, end } = visibleRows(lines.length, scroll.top, scroll.height, LINE_HEIGHT);

  return (
    <div className="entries-list">
      <label className="entries__label" htmlFor="entries-text">
        {t("entries.listLabel")}
      </label>
      {pageWindow && (
        <div className="entries-list__pager" data-testid="entries-pager">
          <p className="studio-muted entries__large">
            {t("entries.listPagedHint", { count: formatNumber(LIST_PAGE_LINES) })}
          </p>
          <div className="entries-list__pages">
            <button
              type="button"
              className="studio-button studio-button--quiet"
              data-testid="entries-page-previous"
              disabled={page === 0}
              onClick={() => turnPage(page - 1)}
            >
              <ChevronLeft aria-hidden="true" size={15} />
              {t("entries.pagePrevious")}
            </button>
            <span className="studio-muted" role="status" data-testid="entries-page">
              {t("entries.pageRange", {
                from: formatNumber(first + 1),
                // What the area holds, an edit in progress included.
                to: formatNumber(first + lines.length),
                total: formatNumber(total),
              })}
            </span>
            <button
              type="button"
              className="studio-button studio-button--quiet"
              data-testid="entries-page-next"
              disabled={page >= pages - 1}
              onClick={() => turnPage(page + 1)}
            >
              {t("entries.pageNext")}
              <ChevronRight aria-hidden="true" size={15} />
            </button>
          </div>
        </div>
      )}
      <div className="entries-list__field">
        <div className="entries-list__gutter" aria-hidden="true">
          <div
            className="entries-list__dots"
            style={{
              height: lines.length * LINE_HEIGHT,
              transform: `translateY(${-scroll.top}px)`,
            }}
          >
            {dots
              .slice(start, end)
              .map((dot, i) =>
                dot ? (
                  <span
                    key={start + i}
                    className={`entries-list__dot${dot.off ? " entries-list__dot--off" : ""}`}
                    data-testid="entry-dot"
                    style={{ top: (start + i) * LINE_HEIGHT, ["--dot" as string]: dot.color }}
                  />
                ) : null,
              )}
          </div>
        </div>
        <textarea
          ref={areaRef}
          id="entries-text"
          className="entries__text"
          data-testid="entries-text"
          spellCheck={false}
          wrap="off"
          value={text}
          style={{ lineHeight: `${LINE_HEIGHT}px` }}
          onScroll={(event) =>
            setScroll({
              top: event.currentTarget.scrollTop,
              height: event.currentTarget.clientHeight,
            })
          }
          onChange={(event) => {
            const value = event.target.value;
            pending.current = { wheelId: wheel.id, text: value, window: pageWindow };
            window.clearTimeout(timer.current);
            if (lineCount(value) > LIST_PAGED_ABOVE) {
              // More than the area ever shows (a large paste): apply it now and show the page
              // it lands on, so the area never holds more than its pager says, nor lays out
              // 100,000 lines.
              flush();
              setDraft(null);
              return;
            }
            setDraft(value);
            timer.current = window.setTimeout(flush, APPLY_AFTER_MS);
          }}
          onBlur={() => {
            flush();
            setDraft(null);
          }}
          rows={10}
        />
      </div>
      <p className="studio-muted entries__hint">{t("entries.listHint")}</p>
    </div>
  );
}
