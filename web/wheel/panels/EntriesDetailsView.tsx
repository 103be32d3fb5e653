import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type RefObject,
} from "react";
import { useI18n } from "../../base";
import type { Wheel } from "../documents";
import { useWheelLibrary } from "../store";
import {
  ROW_HEIGHT,
  VIRTUAL_THRESHOLD,
  entryChances,
  rowsToBuild,
  visibleRows,
} from "./entryFigures";
import { EntryRow, type RowDrag } from "./EntryRow";

const DRAG_DISTANCE = 8;
/** Rows a long list keeps built at most while they are recycled (the built range is ~30). */
const ROW_SLOTS = 128;
const TOUCH_HOLD_MS = 180;

interface DragState {
  readonly pointerId: number;
  readonly from: number;
  readonly x: number;
  readonly y: number;
  readonly touch: boolean;
  active: boolean;
  over: number;
  hold?: number;
}

/** Pointer, touch and keyboard reordering of the rows of a small list. */
function useRowDrag(wheel: Wheel, listRef: RefObject<HTMLOListElement | null>) {
  const { t } = useI18n();
  const drag = useRef<DragState | null>(null);
  const [view, setView] = useState<{ from: number; over: number; top: number } | null>(null);
  const [grabbedId, setGrabbedId] = useState<string | null>(null);
  const [announcement, setAnnouncement] = useState("");
  // The handlers read the latest wheel and texts from here, so the rows' drag object stays the
  // same between renders and unchanged rows are not built again.
  const latest = useRef({ wheel, t, grabbedId });
  useEffect(() => {
    latest.current = { wheel, t, grabbedId };
  });

  // A moved row keeps the keyboard focus on its handle.
  useEffect(() => {
    if (!grabbedId) return;
    listRef.current?.querySelector<HTMLElement>(`[data-handle-id="${grabbedId}"]`)?.focus();
  }, [grabbedId, wheel.entries, listRef]);

  const rowDrag = useMemo<RowDrag>(() => {
    const reorder = (from: number, to: number) =>
      useWheelLibrary.getState().reorderEntries(latest.current.wheel.id, from, to);

    const rowIndexAt = (y: number): number => {
      const rows = listRef.current?.querySelectorAll<HTMLElement>("[data-testid=entry-row]") ?? [];
      let index = 0;
      for (const row of rows) {
        const rect = row.getBoundingClientRect();
        if (y > rect.top + rect.height / 2) index = Number(row.dataset.index) + 1;
      }
      return index;
    };

    const end = (event: globalThis.PointerEvent) => {
      const d = drag.current;
      if (!d || event.pointerId !== d.pointerId) return;
      window.clearTimeout(d.hold);
      drag.current = null;
      setView(null);
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
      window.removeEventListener("pointercancel", end);
      if (d.active && event.type === "pointerup") {
        const to = d.over > d.from ? d.over - 1 : d.over;
        if (to !== d.from) reorder(d.from, to);
      }
    };

    const move = (event: globalThis.PointerEvent) => {
      const d = drag.current;
      if (!d || event.pointerId !== d.pointerId) return;
      const far = Math.hypot(event.clientX - d.x, event.clientY - d.y) > DRAG_DISTANCE;
      if (!d.active) {
        if (!far) return;
        if (d.touch) {
          // Moving before the hold is over is a scroll, not a drag.
          end(new PointerEvent("pointercancel", { pointerId: d.pointerId }));
          return;
        }
        d.active = true;
      }
      event.preventDefault();
      d.over = rowIndexAt(event.clientY);
      setView({ from: d.from, over: d.over, top: markerTop(listRef.current, d.over) });
    };

    return {
      grabbedId,
      onHandlePointerDown(event: PointerEvent<HTMLButtonElement>, index: number) {
        if (event.button !== 0) return;
        const touch = event.pointerType === "touch";
        const state: DragState = {
          pointerId: event.pointerId,
          from: index,
          x: event.clientX,
          y: event.clientY,
          touch,
          active: false,
          over: index,
        };
        if (touch) {
          state.hold = window.setTimeout(() => {
            state.active = true;
            setView({ from: index, over: index, top: markerTop(listRef.current, index) });
          }, TOUCH_HOLD_MS);
        }
        drag.current = state;
        window.addEventListener("pointermove", move, { passive: false });
        window.addEventListener("pointerup", end);
        window.addEventListener("pointercancel", end);
      },
      onHandleKeyDown(event: KeyboardEvent<HTMLButtonElement>, index: number) {
        const { wheel: w, t: tr, grabbedId: grabbed } = latest.current;
        const entry = w.entries[index];
        if (!entry) return;
        if (event.key === " " || event.key === "Enter") {
          event.preventDefault();
          const grabbing = grabbed !== entry.id;
          setGrabbedId(grabbing ? entry.id : null);
          setAnnouncement(
            tr(grabbing ? "entries.grabbed" : "entries.dropped", {
              entry: entry.text,
              position: index + 1,
              count: w.entries.length,
            }),
          );
        } else if (event.key === "Escape" && grabbed) {
          event.preventDefault();
          setGrabbedId(null);
        } else if (grabbed === entry.id && (event.key === "ArrowUp" || event.key === "ArrowDown")) {
          event.preventDefault();
          const to = index + (event.key === "ArrowUp" ? -1 : 1);
          if (to < 0 || to >= w.entries.length) return;
          reorder(index, to);
          setAnnouncement(
            tr("entries.movedTo", {
              entry: entry.text,
              position: to + 1,
              count: w.entries.length,
            }),
          );
        }
      },
    };
  }, [grabbedId, listRef]);
  return { rowDrag, view, announcement };
}

/** The large-list rows: only those near the visible part are built. */
const VirtualRows = memo(function VirtualRows({
  wheel,
  chances,
}: {
  wheel: Wheel;
  chances: Map<string, number>;
}) {
  const box = useRef<HTMLDivElement>(null);
  const count = wheel.entries.length;
  // Only the range of built rows is state: a scroll within it renders nothing.
  const [range, setRange] = useState(() => visibleRows(count, 0, 560));
  const measure = useCallback(() => {
    const el = box.current;
    if (!el) return;
    const needed = visibleRows(count, el.scrollTop, el.clientHeight || 560);
    setRange((prev) => {
      const next = rowsToBuild(prev, needed, count);
      return prev.start === next.start && prev.end === next.end ? prev : next;
    });
  }, [count]);
  useEffect(measure, [measure]);
  const weighted = wheel.settings.weightedEntries;
  const recycle = range.end - range.start <= ROW_SLOTS;
  return (
    <div
      ref={box}
      className="entries-rows entries-rows--virtual"
      data-testid="entries-rows"
      onScroll={measure}
    >
      <ol className="entries-rows__inner" style={{ height: count * ROW_HEIGHT }}>
        {wheel.entries.slice(range.start, range.end).map((entry, i) => (
          <EntryRow
            // Rows are recycled by their place in a ring of slots: scrolling hands a row that
            // left the built range the entry coming in, instead of building a new one.
            key={recycle ? (range.start + i) % ROW_SLOTS : entry.id}
            wheelId={wheel.id}
            entry={entry}
            index={range.start + i}
            weighted={weighted}
            chance={chances.get(entry.id) ?? 0}
            top={(range.start + i) * ROW_HEIGHT}
          />
        ))}
      </ol>
    </div>
  );
});

/** The details editor: add one, add in bulk, and one row per entry. */
export function EntriesDetailsView({
  wheel,
  bulkRef,
}: {
  readonly wheel: Wheel;
  readonly bulkRef: RefObject<HTMLTextAreaElement | null>;
}) {
  const { t } = useI18n();
  const { addEntry, bulkAddEntries } = useWheelLibrary.getState();
  const [single, setSingle] = useState("");
  const [notice, setNotice] = useState("");
  const [bulk, setBulk] = useState("");
  const listRef = useRef<HTMLOListElement>(null);
  const { rowDrag, view, announcement } = useRowDrag(wheel, listRef);
  const chances = useMemo(
    () => entryChances({ entries: wheel.entries, settings: wheel.settings }),
    [wheel.entries, wheel.settings],
  );
  const large = wheel.entries.length > VIRTUAL_THRESHOLD;
  const weighted = wheel.settings.weightedEntries;

  const submitSingle = () => {
    const outcome = addEntry(wheel.id, single);
    if (outcome === "duplicate") setNotice(t("entries.duplicateDisabled"));
    else if (outcome === "added") {
      setSingle("");
      setNotice("");
    }
  };

  return (
    <div className="entries-details">
      <form
        className="entries-details__add"
        onSubmit={(e) => {
          e.preventDefault();
          submitSingle();
        }}
      >
        <input
          type="text"
          className="studio-input"
          data-testid="entry-add"
          placeholder={t("entries.addPlaceholder")}
          aria-label={t("entries.addPlaceholder")}
          aria-invalid={notice !== ""}
          aria-describedby={notice ? "entry-add-notice" : undefined}
          value={single}
          onChange={(e) => {
            setSingle(e.target.value);
            if (notice) setNotice("");
          }}
        />
      </form>
      {notice && (
        <p
          id="entry-add-notice"
          className="entries__notice"
          role="alert"
          data-testid="entry-add-notice"
        >
          {notice}
        </p>
      )}
      <div className="entries-details__bulk">
        <textarea
          ref={bulkRef}
          className="studio-input"
          data-testid="entries-bulk"
          rows={3}
          placeholder={t("entries.pastePlaceholder")}
          aria-label={t("entries.pastePlaceholder")}
          value={bulk}
          onChange={(e) => setBulk(e.target.value)}
        />
        <button
          type="button"
          className="studio-button"
          disabled={bulk.trim() === ""}
          onClick={() => {
            bulkAddEntries(wheel.id, bulk);
            setBulk("");
          }}
        >
          {t("entries.addBulk")}
        </button>
      </div>
      {large && (
        <p className="studio-muted entries__large" data-testid="entries-large">
          {t("entries.largeListHint")}
        </p>
      )}
      {large ? (
        <VirtualRows wheel={wheel} chances={chances} />
      ) : (
        <ol ref={listRef} className="entries-rows" data-testid="entries-rows">
          {wheel.entries.map((entry, index) => (
            <EntryRow
              key={entry.id}
              wheelId={wheel.id}
              entry={entry}
              index={index}
              weighted={weighted}
              chance={chances.get(entry.id) ?? 0}
              drag={rowDrag}
              dragging={view?.from === index}
            />
          ))}
          {view && (
            <li aria-hidden="true" className="entries-rows__marker" style={{ top: view.top }} />
          )}
        </ol>
      )}
      <p className="visually-hidden" aria-live="assertive">
        {announcement}
      </p>
    </div>
  );
}

/** Where the drop marker sits: above row `over`, or below the last row. */
function markerTop(list: HTMLOListElement | null, over: number): number {
  const rows = list?.querySelectorAll<HTMLElement>("[data-testid=entry-row]");
  if (!list || !rows || rows.length === 0) return 0;
  const row = rows[Math.min(over, rows.length - 1)] as HTMLElement;
  return over >= rows.length ? row.offsetTop + row.offsetHeight : row.offsetTop;
}
