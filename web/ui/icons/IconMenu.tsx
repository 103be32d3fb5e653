import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { DOCUMENT_ICONS, isDocumentIcon, useI18n } from "../../base";
import { DocumentIcon } from "./DocumentIcon";
import "./iconMenu.css";

const COLUMNS = 8;

/** A button showing the document's icon; it opens the grid of icons to choose from. */
export function IconMenu({
  value,
  onChange,
  testId = "icon-menu",
}: {
  readonly value: string;
  readonly onChange: (id: string) => void;
  readonly testId?: string;
}) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const grid = useRef<HTMLDivElement>(null);
  const menuId = useId();

  useEffect(() => {
    if (!open) return;
    const current = Math.max(0, (DOCUMENT_ICONS as readonly string[]).indexOf(value));
    grid.current?.querySelectorAll<HTMLButtonElement>("button")[current]?.focus();
    const outside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", outside);
    return () => document.removeEventListener("pointerdown", outside);
  }, [open, value]);

  function choose(id: string) {
    setOpen(false);
    root.current?.querySelector<HTMLButtonElement>("button")?.focus();
    if (id !== value) onChange(id);
  }

  // Arrow keys move through the grid row by row; Escape closes and returns to the button.
  function onGridKey(event: KeyboardEvent<HTMLDivElement>) {
    const buttons = [...(grid.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])];
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const step: Record<string, number> = {
      ArrowRight: 1,
      ArrowLeft: -1,
      ArrowDown: COLUMNS,
      ArrowUp: -COLUMNS,
    };
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
      root.current?.querySelector<HTMLButtonElement>("button")?.focus();
    } else if (event.key in step && at >= 0) {
      event.preventDefault();
      const next = Math.min(buttons.length - 1, Math.max(0, at + step[event.key]!));
      buttons[next]?.focus();
    } else if (event.key === "Home" || event.key === "End") {
      event.preventDefault();
      buttons[event.key === "Home" ? 0 : buttons.length - 1]?.focus();
    }
  }

  const label = t(`identity.${isDocumentIcon(value) ? value : "sparkles"}`);
  return (
    <div className="icon-menu" ref={root}>
      <button
        type="button"
        className="icon-menu__button"
        data-testid={testId}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? menuId : undefined}
        aria-label={t("identity.changeIcon", { icon: label })}
        title={label}
        onClick={() => setOpen((was) => !was)}
      >
        <DocumentIcon id={value} />
      </button>
      {open && (
        <div
          id={menuId}
          ref={grid}
          role="menu"
          aria-label={t("identity.menuLabel")}
          className="icon-menu__grid"
          style={{ gridTemplateColumns: `repeat(${COLUMNS}, 2.25rem)` }}
          onKeyDown={onGridKey}
        >
          {DOCUMENT_ICONS.map((id) => (
            <button
              key={id}
              type="button"
              role="menuitemradio"
              aria-checked={id === value}
              aria-label={t(`identity.${id}`)}
              title={t(`identity.${id}`)}
              data-icon={id}
              className="icon-menu__item"
              onClick={() => choose(id)}
            >
              <DocumentIcon id={id} />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
