export { EntriesPanel } from "./EntriesPanel";
export { SettingsPanel } from "./SettingsPanel";
export { PalettesSection } from "./sections/PalettesSection";
export { BackupDialog } from "./BackupDialog";
