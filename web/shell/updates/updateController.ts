import { UPDATE_AVAILABLE_EVENT, reloadNow } from "../boot/recovery";
import { SKIP_WAITING_MESSAGE } from "./sw/rules";

/** What the controller needs of the page; the real one is `browserPage()`. */
export interface UpdatePage {
  readonly container: ServiceWorkerContainer | undefined;
  isHidden(): boolean;
  reload(): void;
  announce(): void;
  warn(message: string, error: unknown): void;
}

export function browserPage(): UpdatePage {
  return {
    container:
      typeof navigator !== "undefined" && "serviceWorker" in navigator
        ? navigator.serviceWorker
        : undefined,
    isHidden: () => document.visibilityState === "hidden",
    reload: reloadNow,
    announce: () => window.dispatchEvent(new Event(UPDATE_AVAILABLE_EVENT)),
    warn: (message, error) => console.warn(message, error),
  };
}

/**
 * One per page: follows the service worker that controls it. A first install is silent; a later
 * release reloads a hidden page once and is offered to a visible one (the update banner), whose
 * Reload calls applyUpdate().
 */
export class UpdateController {
  private controlled: boolean;
  private offered = false;
  private skipRequested = false;
  private reloaded = false;
  private pending: ServiceWorker | undefined;

  constructor(private readonly page: UpdatePage) {
    this.controlled = Boolean(page.container?.controller);
    page.container?.addEventListener("controllerchange", () => this.onControllerChange());
  }

  get isOffered(): boolean {
    return this.offered;
  }

  /** Registers the worker and checks for a newer one; failures only warn. */
  async register(url = "/sw.js"): Promise<void> {
    const container = this.page.container;
    if (!container) return;
    try {
      const registration = await container.register(url, { updateViaCache: "none" });
      if (registration.waiting && container.controller) {
        this.pending = registration.waiting;
        this.requestSkip();
      }
      registration.addEventListener("updatefound", () => this.watch(registration.installing));
      await registration.update().catch(() => undefined);
    } catch (error) {
      this.page.warn("Turnaki service worker registration failed.", error);
    }
  }

  /** The update banner's Reload. */
  applyUpdate(): void {
    const state = this.pending?.state;
    if (!this.offered && (state === "installed" || state === "activating")) {
      this.requestSkip();
      return;
    }
    this.reloadOnce();
  }

  private watch(worker: ServiceWorker | null): void {
    if (!worker) return;
    worker.addEventListener("statechange", () => {
      if (worker.state === "installed" && this.page.container?.controller) {
        this.pending = worker;
        this.page.announce();
      }
    });
  }

  private requestSkip(): void {
    this.skipRequested = true;
    this.pending?.postMessage({ type: SKIP_WAITING_MESSAGE });
  }

  private onControllerChange(): void {
    if (!this.controlled) {
      this.controlled = true;
      return;
    }
    if (this.skipRequested || this.page.isHidden()) {
      this.reloadOnce();
      return;
    }
    this.offered = true;
    this.page.announce();
  }

  private reloadOnce(): void {
    if (this.reloaded) return;
    this.reloaded = true;
    this.page.reload();
  }
}

let current: UpdateController | undefined;

/** Starts the page's controller and registers the worker once the page has loaded. */
export function registerServiceWorker(page: UpdatePage = browserPage()): UpdateController {
  current ??= new UpdateController(page);
  const controller = current;
  const start = () => void controller.register();
  if (document.readyState === "complete") start();
  else window.addEventListener("load", start, { once: true });
  return controller;
}

/** The update banner's Reload: take the waiting release, or simply reload. */
export function applyUpdate(): void {
  if (current) current.applyUpdate();
  else reloadNow();
}
