import { useEffect, useRef, useState } from "react";
import { isBackgroundAssetReference, resolveBackgroundAsset } from "../../library";
import { WheelCanvas, type WheelCanvasHandle } from "../canvas/WheelCanvas";
import type { Wheel } from "../documents";
import { eligibleCount, registerWheelAnimator, studioEffects } from "../store";

interface WheelStageProps {
  readonly wheel: Wheel;
  readonly size: number;
  readonly highlightEntryId?: string | null;
  readonly onCenterSpin: () => void;
  /** Also disabled for another reason than too few entries (a running spin). */
  readonly disabled?: boolean;
}

/**
 * A logo address the canvas can load: device-stored images (asset references) are read back
 * from the media store as temporary object addresses, released when no longer shown.
 */
function useLogoAddress(url: string | undefined): string | undefined {
  const [resolved, setResolved] = useState<{ from: string; address: string } | null>(null);
  useEffect(() => {
    if (!url || !isBackgroundAssetReference(url)) return;
    let live = true;
    let objectUrl: string | null = null;
    void resolveBackgroundAsset(url).then((address) => {
      if (address?.startsWith("blob:")) objectUrl = address;
      if (live && address) setResolved({ from: url, address });
      else if (objectUrl) URL.revokeObjectURL(objectUrl);
    });
    return () => {
      live = false;
      if (objectUrl) URL.revokeObjectURL(objectUrl);
    };
  }, [url]);
  if (!url) return undefined;
  if (!isBackgroundAssetReference(url)) return url;
  return resolved?.from === url ? resolved.address : undefined;
}

/** One wheel on screen, offered to the spin flow as the animator of that wheel. */
export function WheelStage({
  wheel,
  size,
  highlightEntryId,
  onCenterSpin,
  disabled = false,
}: WheelStageProps) {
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
  const logo = useLogoAddress(s.centerLogoUrl);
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
      {...(logo ? { centerLogoUrl: logo } : {})}
      highlightEntryId={highlightEntryId ?? null}
      disabled={disabled || eligibleCount(wheel) < 2}
      reducedMotion={() => studioEffects().reducedMotion()}
      onTick={(speed) => studioEffects().tick(wheelRef.current, speed)}
      onCenterSpin={onCenterSpin}
    />
  );
}
