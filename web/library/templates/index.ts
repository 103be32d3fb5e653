// Ready-made starting points for new documents.
export { WHEEL_PRESETS, type WheelPreset } from "./builtinPresets";
