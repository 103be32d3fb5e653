import {
  memo,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
} from "react";
import { GripVertical, Trash2 } from "lucide-react";
import { useI18n } from "../../base";
import type { WheelEntry } from "../documents";
import { useWheelLibrary } from "../store";
import { chanceDigits } from "./entryFigures";

export const NO_COLOR = "#19D5FF";

export interface RowDrag {
  onHandlePointerDown(event: PointerEvent<HTMLButtonElement>, index: number): void;
  onHandleKeyDown(event: KeyboardEvent<HTMLButtonElement>, index: number): void;
  readonly grabbedId: string | null;
}

interface EntryRowProps {
  readonly wheelId: string;
  readonly entry: WheelEntry;
  readonly index: number;
  readonly weighted: boolean;
  readonly chance: number;
  /** Absent for large lists, where drag and drop is paused. */
  readonly drag?: RowDrag;
  readonly dragging?: boolean;
  readonly top?: number;
}

/** The weight's number field: free typing, applied whenever it reads as a number. */
function WeightField({
  weight,
  label,
  onWeight,
}: {
  weight: number;
  label: string;
  onWeight: (w: number) => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      type="number"
      className="entry-row__weight-field"
      min={1}
      max={999}
      step="any"
      aria-label={label}
      value={draft ?? String(weight)}
      onChange={(e) => {
        setDraft(e.target.value);
        const n = Number(e.target.value);
        if (e.target.value.trim() !== "" && Number.isFinite(n) && n > 0) onWeight(Math.min(999, n));
      }}
      onBlur={() => setDraft(null)}
    />
  );
}

/**
 * The entry's colour as a plain swatch; the native picker (costly to lay out in every row of a
 * long list) is only built while it is in use.
 */
function ColorSwatch({
  label,
  color,
  onColor,
}: {
  label: string;
  color: string;
  onColor: (color: string) => void;
}) {
  const [picking, setPicking] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const el = input.current;
    if (!picking || !el) return;
    el.focus();
    try {
      el.showPicker?.();
    } catch {
      // Without a picker API the focused field opens with Enter or a click.
    }
  }, [picking]);
  return picking ? (
    <input
      ref={input}
      type="color"
      className="entry-row__color"
      aria-label={label}
      value={color}
      onChange={(e) => onColor(e.target.value)}
      onBlur={() => setPicking(false)}
    />
  ) : (
    <button
      type="button"
      className="entry-row__color"
      aria-label={label}
      style={{ background: color }}
      onClick={() => setPicking(true)}
    />
  );
}

/**
 * One entry of the details view: colour, text, on/off, weight and chance, delete, handle.
 * Memoised: scrolling a long list builds the rows coming into view and leaves the others alone.
 */
export const EntryRow = memo(function EntryRow({
  wheelId,
  entry,
  index,
  weighted,
  chance,
  drag,
  dragging = false,
  top,
}: EntryRowProps) {
  const { t, formatNumber } = useI18n();
  const ops = useWheelLibrary.getState();
  const name = entry.text.trim() || "…";
  const digits = chanceDigits(chance);
  const rowRef = useRef<HTMLLIElement>(null);
  const shownId = useRef(entry.id);
  // A recycled row that takes another entry gives up the focus, as a row built anew would: typing
  // must never go on in a field that now shows a different entry.
  useLayoutEffect(() => {
    if (shownId.current === entry.id) return;
    shownId.current = entry.id;
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && rowRef.current?.contains(focused)) focused.blur();
  }, [entry.id]);
  return (
    <li
      ref={rowRef}
      className={`entry-row${entry.enabled ? "" : " entry-row--off"}${dragging ? " entry-row--dragging" : ""}${weighted ? " entry-row--weighted" : ""}`}
      data-testid="entry-row"
      data-entry-id={entry.id}
      data-index={index}
      style={top !== undefined ? { position: "absolute", top, left: 0, right: 0 } : undefined}
    >
      {drag && (
        <button
          type="button"
          className="entry-row__handle"
          data-handle-id={entry.id}
          aria-label={t("entries.reorder", { entry: name })}
          aria-pressed={drag.grabbedId === entry.id}
          onPointerDown={(e) => drag.onHandlePointerDown(e, index)}
          onKeyDown={(e) => drag.onHandleKeyDown(e, index)}
        >
          <GripVertical aria-hidden="true" size={16} />
        </button>
      )}
      <ColorSwatch
        key={`colour-${entry.id}`}
        label={t("entries.colorFor", { entry: name })}
        color={entry.color ?? NO_COLOR}
        onColor={(color) => ops.updateEntryColor(wheelId, entry.id, color)}
      />
      <input
        type="text"
        className="entry-row__text"
        aria-label={t("entries.entryText")}
        value={entry.text}
        onChange={(e) => ops.updateEntry(wheelId, entry.id, e.target.value)}
      />
      {weighted && (
        <span className="entry-row__weight">
          <input
            type="range"
            min={1}
            max={100}
            step={1}
            aria-label={t("entries.weightFor", { entry: name })}
            value={Math.max(1, Math.min(100, Math.round(entry.weight)))}
            onChange={(e) => ops.updateEntryWeight(wheelId, entry.id, Number(e.target.value))}
          />
          <WeightField
            key={`weight-${entry.id}`}
            weight={entry.weight}
            label={t("entries.weightFor", { entry: name })}
            onWeight={(w) => ops.updateEntryWeight(wheelId, entry.id, w)}
          />
          <span className="entry-row__chance" data-testid="entry-chance">
            {formatNumber(chance, { minimumFractionDigits: digits, maximumFractionDigits: digits })}
            %
          </span>
        </span>
      )}
      <label className="entry-row__switch">
        <input
          type="checkbox"
          role="switch"
          checked={entry.enabled}
          aria-label={t("entries.includeInSpins", { entry: name })}
          onChange={() => ops.toggleEntryEnabled(wheelId, entry.id)}
        />
        <span aria-hidden="true" className="entry-row__switch-track" />
      </label>
      <button
        type="button"
        className="icon-button entry-row__delete"
        aria-label={t("entries.delete", { entry: name })}
        onClick={() => ops.deleteEntry(wheelId, entry.id)}
      >
        <Trash2 aria-hidden="true" size={16} />
      </button>
    </li>
  );
});
