import { useToasts } from "./toastStore";
import { t } from "../../base";

/** Renders the live toasts; errors are announced assertively, the rest politely. */
export function ToastHost() {
  const toasts = useToasts((state) => state.toasts);
  const dismiss = useToasts((state) => state.dismiss);
  return (
    <div className="toast-host">
      {toasts.map((toast) => (
        <div
          key={toast.id}
          className={`toast toast-${toast.tone}`}
          role={toast.tone === "error" ? "alert" : "status"}
          data-testid="toast"
        >
          <span>{toast.message}</span>
          <button type="button" aria-label={t("common.close")} onClick={() => dismiss(toast.id)}>
            ×
          </button>
        </div>
      ))}
    </div>
  );
}
