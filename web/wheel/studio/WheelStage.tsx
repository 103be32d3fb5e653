import { useEffect, useRef } from "react";
import { WheelCanvas, type WheelCanvasHandle } from "../canvas/WheelCanvas";
import type { Wheel } from "../documents";
import { eligibleCount, registerWheelAnimator, studioEffects } from "../store";

interface WheelStageProps {
  readonly wheel: Wheel;
  readonly size: number;
  readonly highlightEntryId?: string | null;
  readonly onCenterSpin: () => void;
}

/** One wheel on screen, offered to the spin flow as the animator of that wheel. */
export function WheelStage({ wheel, size, highlightEntryId, onCenterSpin }: WheelStageProps) {
  const canvas = useRef<WheelCanvasHandle>(null);
  const wheelRef = useRef(wheel);
  useEffect(() => {
    wheelRef.current = wheel;
  });
  useEffect(
    () =>
      registerWheelAnimator(wheel.id, {
        spin: (target) => canvas.current?.spin(target) ?? Promise.resolve(""),
        cancel: () => canvas.current?.cancel(),
      }),
    [wheel.id],
  );
  const s = wheel.settings;
  return (
    <WheelCanvas
      ref={canvas}
      entries={wheel.entries}
      colors={s.colorPalette}
      size={size}
      durationMs={s.spinDurationMs}
      weightedEntries={s.weightedEntries}
      wrapText={s.wrapWheelText}
      segmentStyle={s.segmentStyle}
      labelMode={s.labelMode}
      fontFamily={s.fontFamily}
      {...(s.centerLogoUrl ? { centerLogoUrl: s.centerLogoUrl } : {})}
      highlightEntryId={highlightEntryId ?? null}
      disabled={eligibleCount(wheel) < 2}
      reducedMotion={() => studioEffects().reducedMotion()}
      onTick={(speed) => studioEffects().tick(wheelRef.current, speed)}
      onCenterSpin={onCenterSpin}
    />
  );
}
