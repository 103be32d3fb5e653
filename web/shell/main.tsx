import { installModuleLoadRecovery, reloadOnce } from "./boot/recovery";
import { applyTheme, followStoredTheme } from "./preferences/theme";
import { followStoredPresentation, syncPresentation } from "../base";
import "./styles/shell.css";

applyTheme();
followStoredTheme();
syncPresentation(Date.now());
followStoredPresentation();
installModuleLoadRecovery();

// React and the application come in a chunk of their own, preloaded from index.html, so this entry
// stays small and the browser can paint the page's static start-up mark sooner. Without that chunk
// the page cannot start: reload once to fetch it again.
import("./start").catch(() => {
  reloadOnce();
});
