/** The label fonts offered for wheel text: the key of the label and the exact font list. */
export const LABEL_FONTS: ReadonlyArray<{
  readonly labelKey: string;
  readonly fontFamily: string;
}> = [
  { labelKey: "fonts.inter", fontFamily: "Inter, ui-sans-serif, system-ui, sans-serif" },
  {
    labelKey: "fonts.system",
    fontFamily: "ui-sans-serif, system-ui, -apple-system, Segoe UI, sans-serif",
  },
  { labelKey: "fonts.serif", fontFamily: 'Georgia, "Times New Roman", serif' },
  { labelKey: "fonts.mono", fontFamily: "ui-monospace, SFMono-Regular, Menlo, monospace" },
  { labelKey: "fonts.rounded", fontFamily: 'ui-rounded, "Nunito", "Trebuchet MS", sans-serif' },
  { labelKey: "fonts.display", fontFamily: '"Trebuchet MS", "Segoe UI", sans-serif' },
];

export const DEFAULT_LABEL_FONT = LABEL_FONTS[0]!.fontFamily;
