import { Component, type ErrorInfo, type ReactNode } from "react";
import { t } from "../../base";
import { isModuleLoadError, reloadNow, reloadOnce } from "./recovery";

interface Props {
  readonly children: ReactNode;
}

interface State {
  readonly failed: boolean;
}

/** Catches render failures; a module that failed to load is retried by one automatic reload. */
export class ErrorBoundary extends Component<Props, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    // A visible page is never reloaded under the user's hands.
    if (isModuleLoadError(error) && document.visibilityState === "hidden" && reloadOnce()) return;
    console.error("Turnaki stopped rendering.", error, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="refresh-alert" role="alert">
        <p>{t("app.refreshNeeded")}</p>
        <button type="button" className="button button-primary" onClick={reloadNow}>
          {t("app.reload")}
        </button>
      </div>
    );
  }
}
