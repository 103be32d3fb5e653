import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { installModuleLoadRecovery } from "./boot/recovery";
import { applyTheme, followStoredTheme } from "./preferences/theme";
import {
  followStoredPresentation,
  installInAppNavigation,
  isDesktopHost,
  isHomeRoute,
  parseRoute,
  syncPresentation,
} from "../base";
import { registerServiceWorker } from "./updates/updateController";
import { warmStudio } from "./studio/loadStudio";
import "./styles/shell.css";

applyTheme();
followStoredTheme();
syncPresentation(Date.now());
followStoredPresentation();
installModuleLoadRecovery();
installInAppNavigation();
// The desktop host serves every file itself and has no service worker.
if (!isDesktopHost) registerServiceWorker();

// Any route but home needs the studio: ask for it before React starts.
if (!isHomeRoute(parseRoute(window.location.pathname, window.location.search))) {
  void warmStudio().catch(() => undefined);
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
  requestAnimationFrame(() => {
    document.documentElement.dataset.appReady = "true";
  });
}
