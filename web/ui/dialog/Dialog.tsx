import { useEffect, useId, useRef, type ReactNode } from "react";
import { X } from "lucide-react";

interface DialogProps {
  readonly open: boolean;
  readonly onClose: () => void;
  readonly title: string;
  readonly eyebrow?: string;
  /** The dialog's accessible name when it differs from its visible title. */
  readonly label?: string;
  readonly closeLabel: string;
  readonly className?: string;
  readonly children: ReactNode;
}

/** A modal dialog: Escape, the close button and a click on the backdrop close it. */
export function Dialog({
  open,
  onClose,
  title,
  eyebrow,
  label,
  closeLabel,
  className,
  children,
}: DialogProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const titleId = useId();

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    if (open && !dialog.open) dialog.showModal();
    if (!open && dialog.open) dialog.close();
  }, [open]);

  return (
    <dialog
      ref={ref}
      className={`dialog ${className ?? ""}`}
      aria-labelledby={label === undefined ? titleId : undefined}
      aria-label={label}
      onCancel={(event) => {
        event.preventDefault();
        onClose();
      }}
      onClick={(event) => {
        // The dialog element itself only receives clicks that land on its backdrop.
        if (event.target === event.currentTarget) onClose();
      }}
    >
      {open && (
        <div className="dialog-body">
          <header className="dialog-header">
            <div>
              {eyebrow && <p className="dialog-eyebrow">{eyebrow}</p>}
              <h2 id={titleId}>{title}</h2>
            </div>
            <button type="button" className="icon-button" aria-label={closeLabel} onClick={onClose}>
              <X aria-hidden="true" size={18} />
            </button>
          </header>
          {children}
        </div>
      )}
    </dialog>
  );
}
