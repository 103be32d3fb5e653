import { useI18n } from "../../../base";
import type { RemovalStrategy, Wheel, WheelSettings } from "../../documents";
import { OddsStrip } from "../../odds";
import { useWheelLibrary } from "../../store";
import { RangeField, Toggle } from "./Field";

/** How the wheel behaves: duration, text, sound, raffle, removal, weights, duplicates. */
export function WheelSection({ wheel }: { readonly wheel: Wheel }) {
  const { t, formatNumber } = useI18n();
  const updateSettings = useWheelLibrary((s) => s.updateSettings);
  const s = wheel.settings;
  const set = (partial: Partial<WheelSettings>) => updateSettings(wheel.id, partial);
  return (
    <div className="appearance-section" data-testid="wheel-settings">
      <RangeField
        label={t("settings.spinDuration")}
        value={s.spinDurationMs}
        min={2500}
        max={30000}
        step={250}
        shown={t("settings.seconds", {
          value: formatNumber(s.spinDurationMs / 1000, { maximumFractionDigits: 2 }),
        })}
        testId="spin-duration"
        onChange={(spinDurationMs) => set({ spinDurationMs })}
      />
      <Toggle
        label={t("settings.wrapText")}
        checked={s.wrapWheelText}
        onChange={(v) => set({ wrapWheelText: v })}
      />
      <Toggle
        label={t("settings.soundEffects")}
        hint={t("settings.soundEffectsHint")}
        checked={s.soundEnabled}
        onChange={(v) => set({ soundEnabled: v })}
      />
      <Toggle
        label={t("settings.raffleMode")}
        hint={t("settings.raffleModeHint")}
        checked={s.raffleMode}
        testId="raffle-mode"
        onChange={(on) =>
          set(
            on
              ? { raffleMode: true, winnerCount: Math.max(1, s.winnerCount) }
              : { raffleMode: false, winnerCount: 1 },
          )
        }
      />
      {s.raffleMode && (
        <div className="settings-group">
          <RangeField
            label={t("settings.winnerCount")}
            value={s.winnerCount}
            min={1}
            max={50}
            step={1}
            shown={formatNumber(Math.min(50, s.winnerCount))}
            onChange={(winnerCount) => set({ winnerCount })}
          />
          <Toggle
            label={t("settings.allowRepeatWinners")}
            checked={s.allowDuplicateWinners}
            onChange={(v) => set({ allowDuplicateWinners: v })}
          />
          <Toggle
            label={t("settings.spinForEachWinner")}
            checked={s.spinForEachWinner}
            onChange={(v) => set({ spinForEachWinner: v })}
          />
        </div>
      )}
      <Toggle
        label={t("settings.removeWinner")}
        hint={t("settings.removeWinnerHint")}
        checked={s.removeWinnerOnSpin}
        onChange={(v) => set({ removeWinnerOnSpin: v })}
      />
      {s.removeWinnerOnSpin && (
        <div className="segmented" role="group" aria-label={t("settings.removeWinner")}>
          {(["disable", "delete"] as const).map((strategy: RemovalStrategy) => (
            <button
              key={strategy}
              type="button"
              aria-pressed={s.removalStrategy === strategy}
              onClick={() => set({ removalStrategy: strategy })}
            >
              {t(strategy === "disable" ? "settings.disableSafely" : "settings.deleteRow")}
            </button>
          ))}
        </div>
      )}
      <Toggle
        label={t("settings.weightedEntries")}
        hint={t("settings.weightedEntriesHint")}
        checked={s.weightedEntries}
        onChange={(v) => set({ weightedEntries: v })}
      />
      <Toggle
        label={t("settings.allowDuplicates")}
        hint={t("settings.allowDuplicatesHint")}
        checked={s.allowDuplicates}
        testId="allow-duplicates"
        onChange={(v) => set({ allowDuplicates: v })}
      />
      <div className="settings-explainer">
        <h3>{t("settings.randomnessTitle")}</h3>
        <p>{t("settings.randomnessBody")}</p>
        <p>
          <a href="/verify" data-testid="verify-fairness">
            {t("settings.verifyFairness")}
          </a>
        </p>
        <p className="studio-muted">{t("settings.freeToUse")}</p>
      </div>
      <OddsStrip wheel={wheel} />
    </div>
  );
}
