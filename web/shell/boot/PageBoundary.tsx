import { Component, type ReactNode } from "react";
import { t } from "../../base";
import { UPDATE_AVAILABLE_EVENT, isModuleLoadError, reloadNow, reloadOnce } from "./recovery";

interface Props {
  /** The page's address: a new address starts afresh. */
  readonly address: string;
  readonly children: ReactNode;
}

interface State {
  readonly error: unknown;
  readonly address: string;
}

/**
 * Around the page, inside the frame: a page module that cannot be loaded reloads a hidden tab
 * once; on a visible tab it never reloads under the user's hands, it offers the update banner
 * and says so in the page, keeping the rail. Other errors go on to the outer boundary.
 */
export class PageBoundary extends Component<Props, State> {
  override state: State = { error: undefined, address: this.props.address };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return props.address === state.address ? null : { error: undefined, address: props.address };
  }

  override componentDidCatch(error: unknown): void {
    if (!isModuleLoadError(error)) return;
    if (document.visibilityState === "hidden" && reloadOnce()) return;
    window.dispatchEvent(new Event(UPDATE_AVAILABLE_EVENT));
  }

  override render(): ReactNode {
    const { error } = this.state;
    if (error === undefined) return this.props.children;
    if (!isModuleLoadError(error)) throw error;
    return (
      <div className="page-refresh" role="alert">
        <p>{t("app.refreshNeeded")}</p>
        <button type="button" className="button button-primary" onClick={reloadNow}>
          {t("app.reload")}
        </button>
      </div>
    );
  }
}
