import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { useI18n } from "../../base";
import { prefersReducedMotion, type Wheel } from "../../wheel";
import { rowTextSize } from "./layout";
import { reelsStarted } from "./roll";
import { useSlotsRoll } from "./rollStore";
import { SELECTION_ROW, WINDOW_ROWS, buildStrip, reelRows, stripOffset } from "./strip";
import { REEL_EASING } from "./timing";

interface ReelProps {
  readonly wheel: Wheel;
  readonly rowHeight: number;
  readonly compact: boolean;
}

type Phase = "idle" | "reset" | "moving";

/**
 * One reel window: five rows with a selection line on the middle one. A roll resets the strip to
 * its start, then moves it in one transition so the drawn row ends on the line.
 */
export function Reel({ wheel, rowHeight, compact }: ReelProps) {
  const { t } = useI18n();
  const target = useSlotsRoll((s) => s.targets[wheel.id]);
  const rolling = useSlotsRoll((s) => s.rolling);
  const showing = useSlotsRoll((s) => s.shownResult?.some((e) => e.wheelId === wheel.id) ?? false);
  const placeholder = t("studio.addEntries");
  const live = useMemo(() => reelRows(wheel, placeholder), [wheel, placeholder]);
  // The rows a roll was drawn from stay on the reel while it rolls and while its result shows.
  const landed = target !== undefined && (rolling || showing);
  const strip = useMemo(
    () => (landed && target ? buildStrip(target.rows, target) : buildStrip(live)),
    [landed, target, live],
  );

  const [phase, setPhase] = useState<{ seq: number; phase: Phase }>({ seq: 0, phase: "idle" });
  const animated = useRef(0);
  useLayoutEffect(() => {
    if (!target || !rolling || animated.current === target.seq) return;
    animated.current = target.seq;
    setPhase({ seq: target.seq, phase: "reset" });
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => {
        setPhase({ seq: target.seq, phase: "moving" });
        reelsStarted(target.seq);
      });
    });
    return () => cancelAnimationFrame(frame);
  }, [target, rolling]);

  const current =
    landed && target && phase.seq === target.seq ? phase.phase : landed ? "moving" : "idle";
  const offset = current === "moving" ? stripOffset(strip, rowHeight) : 0;
  const duration = prefersReducedMotion() ? 0 : (target?.durationMs ?? 0);
  const palette = wheel.settings.colorPalette;
  const landing = strip.rows[strip.landingIndex];

  return (
    <div
      className="reel"
      style={{ height: rowHeight * WINDOW_ROWS }}
      data-testid="reel"
      data-wheel-id={wheel.id}
      data-landing-entry-id={landed ? (landing?.entryId ?? "") : ""}
      data-landing-text={landed ? (landing?.text ?? "") : ""}
      data-phase={current}
    >
      <div
        className="reel__strip"
        style={{
          transform: `translate3d(0, ${-offset}px, 0)`,
          transition:
            current === "moving" && rolling ? `transform ${duration}ms ${REEL_EASING}` : "none",
        }}
      >
        {/* At rest the strip never moves, so only the rows in the window are drawn. */}
        {(landed ? strip.rows : strip.rows.slice(0, WINDOW_ROWS)).map((row, i) => {
          const text = rowTextSize(row.text, rowHeight, compact, row.fontSize ?? 24);
          return (
            <div
              key={i}
              className={`reel__row${text.twoLines ? " reel__row--wrap" : ""}${landed && i === strip.landingIndex ? " reel__row--landing" : ""}`}
              data-row-index={i}
              style={{
                height: rowHeight,
                fontSize: text.size,
                borderColor: palette.length > 0 ? palette[i % palette.length] : undefined,
              }}
            >
              <span className="reel__text">{row.text}</span>
            </div>
          );
        })}
      </div>
      <div
        className="reel__line"
        aria-hidden="true"
        style={{ top: rowHeight * SELECTION_ROW, height: rowHeight }}
      />
    </div>
  );
}
