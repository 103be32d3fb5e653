import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import {
  detectLocale,
  installInAppNavigation,
  isDesktopHost,
  isHomeRoute,
  parseRoute,
  startLanguage,
} from "../base";
import { registerServiceWorker } from "./updates/updateController";
import { warmHome } from "./home/loadHome";
import { warmStudio } from "./studio/loadStudio";
import { followReduceMotion } from "./preferences/reduceMotion";

// The application proper: loaded by main.tsx once the page's start-up marks are set.
installInAppNavigation();
followReduceMotion();
// The desktop host serves every file itself and has no service worker.
if (!isDesktopHost) registerServiceWorker();

// The first render needs the language and the page's module: ask for both before React starts,
// so they load while React itself starts up instead of after its first render.
startLanguage(detectLocale());
if (isHomeRoute(parseRoute(window.location.pathname, window.location.search))) {
  void warmHome().catch(() => undefined);
} else {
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
