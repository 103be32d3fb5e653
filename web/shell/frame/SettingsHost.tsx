import { lazy, Suspense } from "react";
import { useNavigation } from "../../base";
import { pageOverflow } from "../../library";

// Appearance may be kept in IndexedDB: read back before the sheet's store is made.
const LazySettingsSheet = lazy(() =>
  pageOverflow()
    .ready()
    .then(() => import("../preferences/SettingsSheet"))
    .then((module) => ({ default: module.SettingsSheet })),
);

/** The settings sheet, loaded the first time it opens (from the rail or the home page). */
export function SettingsHost() {
  const open = useNavigation((state) => state.settingsOpen);
  const setOpen = useNavigation((state) => state.setSettingsOpen);
  if (!open) return null;
  return (
    <Suspense fallback={null}>
      <LazySettingsSheet open onClose={() => setOpen(false)} />
    </Suspense>
  );
}
