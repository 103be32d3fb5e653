import { useI18n } from "../../base";
import { useWheelLibrary, type Wheel, type WheelSettings } from "../../wheel";
import { DEFAULT_ROW_HEIGHT, MAX_ROW_HEIGHT, MIN_ROW_HEIGHT } from "./layout";

function Toggle({
  label,
  checked,
  onChange,
}: {
  label: string;
  checked: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <label className="slots-toggle">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

/** The active reel's settings that shape a roll. */
export function SlotSettings({ wheel, showRowHeight }: { wheel: Wheel; showRowHeight: boolean }) {
  const { t, formatNumber } = useI18n();
  const updateSettings = useWheelLibrary((s) => s.updateSettings);
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  const s = wheel.settings;
  const set = (partial: Partial<WheelSettings>) => updateSettings(wheel.id, partial);
  return (
    <section className="slots-card" aria-labelledby="slot-settings-title">
      <h2 id="slot-settings-title" className="slots-card__title">
        {t("slots.settings")}
      </h2>
      <fieldset className="slots-settings" disabled={isSpinning}>
        <label className="slots-range">
          <span>
            {t("slots.spinDuration")}{" "}
            <output>{formatNumber(s.spinDurationMs / 1000, { maximumFractionDigits: 2 })} s</output>
          </span>
          <input
            type="range"
            min={2500}
            max={30000}
            step={250}
            value={s.spinDurationMs}
            data-testid="slot-duration"
            onChange={(e) => set({ spinDurationMs: Number(e.target.value) })}
          />
        </label>
        {showRowHeight && (
          <label className="slots-range">
            <span>
              {t("slots.rowHeight")} <output>{s.slotRowHeight || DEFAULT_ROW_HEIGHT} px</output>
            </span>
            <input
              type="range"
              min={MIN_ROW_HEIGHT}
              max={MAX_ROW_HEIGHT}
              step={2}
              value={s.slotRowHeight || DEFAULT_ROW_HEIGHT}
              onChange={(e) => set({ slotRowHeight: Number(e.target.value) })}
            />
          </label>
        )}
        <Toggle
          label={t("slots.sound")}
          checked={s.soundEnabled}
          onChange={(on) => set({ soundEnabled: on })}
        />
        <Toggle
          label={t("slots.raffle")}
          checked={s.raffleMode}
          onChange={(on) =>
            set({ raffleMode: on, winnerCount: on ? Math.max(1, s.winnerCount) : 1 })
          }
        />
        {s.raffleMode && (
          <>
            <label className="slots-number">
              <span>{t("slots.winners")}</span>
              <input
                type="number"
                min={1}
                max={50}
                value={s.winnerCount}
                data-testid="slot-winners"
                onChange={(e) => {
                  const n = Math.floor(Number(e.target.value));
                  if (Number.isFinite(n)) set({ winnerCount: Math.max(1, Math.min(50, n)) });
                }}
              />
            </label>
            <Toggle
              label={t("slots.repeats")}
              checked={s.allowDuplicateWinners}
              onChange={(on) => set({ allowDuplicateWinners: on })}
            />
          </>
        )}
        <Toggle
          label={t("slots.removeWinner")}
          checked={s.removeWinnerOnSpin}
          onChange={(on) => set({ removeWinnerOnSpin: on })}
        />
        <Toggle
          label={t("slots.weighted")}
          checked={s.weightedEntries}
          onChange={(on) => set({ weightedEntries: on })}
        />
      </fieldset>
    </section>
  );
}
