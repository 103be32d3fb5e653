import { useLayoutEffect, useMemo, useState } from "react";
import {
  COMPACT_DELAY_PER_REEL_MS,
  COMPACT_ROW_PX,
  compactStrip,
  type CompactEntry,
  type ReelTarget,
} from "./strip";
import { REEL_EASING } from "./timing";

export interface CompactReelProps {
  /** The reel's enabled entries in order. */
  readonly entries: readonly CompactEntry[];
  /** The drawn entry; without one the reel rests at the top. */
  readonly result?: ReelTarget;
  readonly durationMs: number;
  /** The reel's place in its set (from 0): later reels start a little later. */
  readonly position: number;
  /** Changes with every roll, so the same result rolls again. */
  readonly rollKey: string | number;
  readonly reducedMotion?: boolean;
}

/**
 * The small reel of live rooms and shared views: 60 px rows, three on show, the landing row
 * resting on the middle line and marked once it has landed.
 */
export function CompactReel({
  entries,
  result,
  durationMs,
  position,
  rollKey,
  reducedMotion = false,
}: CompactReelProps) {
  const strip = useMemo(() => compactStrip(entries, result), [entries, result]);
  const [moved, setMoved] = useState<string | number | null>(null);
  const [landed, setLanded] = useState<string | number | null>(null);
  useLayoutEffect(() => {
    if (!result) return;
    const frame = requestAnimationFrame(() => requestAnimationFrame(() => setMoved(rollKey)));
    return () => cancelAnimationFrame(frame);
  }, [rollKey, result]);
  const moving = result !== undefined && moved === rollKey;
  const duration = reducedMotion ? 0 : durationMs;
  return (
    <div className="compact-reel" style={{ height: COMPACT_ROW_PX * 3 }} data-testid="compact-reel">
      <div
        className="compact-reel__strip"
        style={{
          transform: `translate3d(0, ${moving ? strip.offsetPx : 0}px, 0)`,
          transition: moving
            ? `transform ${duration}ms ${REEL_EASING} ${reducedMotion ? 0 : COMPACT_DELAY_PER_REEL_MS * position}ms`
            : "none",
        }}
        onTransitionEnd={() => setLanded(rollKey)}
      >
        {strip.texts.map((text, i) => (
          <div
            key={i}
            className={`compact-reel__row${i === strip.landingIndex && landed === rollKey ? " compact-reel__row--landed" : ""}`}
            style={{ height: COMPACT_ROW_PX }}
          >
            {text}
          </div>
        ))}
      </div>
      <div
        className="compact-reel__line"
        aria-hidden="true"
        style={{ top: COMPACT_ROW_PX, height: COMPACT_ROW_PX }}
      />
    </div>
  );
}
