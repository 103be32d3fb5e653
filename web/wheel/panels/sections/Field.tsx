import type { ReactNode } from "react";

/** A switch with its label and an optional line of explanation under it. */
export function Toggle({
  label,
  hint,
  checked,
  onChange,
  testId,
}: {
  readonly label: string;
  readonly hint?: string;
  readonly checked: boolean;
  readonly onChange: (checked: boolean) => void;
  readonly testId?: string;
}) {
  return (
    <label className="settings-toggle" data-testid={testId}>
      <span className="settings-toggle__text">
        <span>{label}</span>
        {hint && <span className="studio-muted settings-toggle__hint">{hint}</span>}
      </span>
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        onChange={(e) => onChange(e.target.checked)}
      />
    </label>
  );
}

/** A labelled control on its own line. */
export function Field({
  label,
  children,
}: {
  readonly label: string;
  readonly children: ReactNode;
}) {
  return (
    <label className="appearance-field">
      <span>{label}</span>
      {children}
    </label>
  );
}

/** A slider with its value shown beside it. */
export function RangeField({
  label,
  value,
  min,
  max,
  step,
  shown,
  onChange,
  testId,
}: {
  readonly label: string;
  readonly value: number;
  readonly min: number;
  readonly max: number;
  readonly step: number;
  readonly shown: string;
  readonly onChange: (value: number) => void;
  readonly testId?: string;
}) {
  return (
    <label className="appearance-field settings-range">
      <span className="settings-range__label">
        <span>{label}</span>
        <output>{shown}</output>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={Math.max(min, Math.min(max, value))}
        data-testid={testId}
        onChange={(e) => onChange(Number(e.target.value))}
      />
    </label>
  );
}
