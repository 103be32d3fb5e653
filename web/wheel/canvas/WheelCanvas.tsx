import {
  useDeferredValue,
  useEffect,
  useImperativeHandle,
  useMemo,
  useRef,
  useState,
  type Ref,
} from "react";
import { recordedWinnersFresh, uniformUnrecorded } from "../../engine";
import { t, useI18n } from "../../base";
import type { LabelMode, SegmentStyle, WheelEntry } from "../documents";
import { DEFAULT_VIEW_SIZE, canvasPixelRatio, wheelGeometry } from "./geometry";
import {
  DEFAULT_DURATION_MS,
  TAU,
  flickSpeed,
  mod2pi,
  motionAt,
  planSpin,
  rotationForCentre,
  settlePlan,
  tapSpeed,
  type LaunchDescription,
  type SettlePlan,
  type SpinPlan,
} from "./physics";
import { WheelRenderer, type WheelLook } from "./renderer";
import {
  findTargetSlice,
  sliceCentre,
  sliceIndexAtAngle,
  sliceIndexAtPointer,
  wheelSlices,
  type WheelSlice,
} from "./slices";

export type SpinTarget = string | { readonly id: string; readonly text: string };

export interface WheelCanvasHandle {
  /** Spins to the target and answers its text when the wheel rests; "" when refused. */
  spin(target?: SpinTarget, launch?: LaunchDescription): Promise<string>;
  /** Abandons a running spin where it is; its promise answers "". */
  cancel(): void;
}

export interface WheelCanvasProps {
  readonly entries: readonly WheelEntry[];
  readonly colors: readonly string[];
  readonly size?: number;
  readonly durationMs?: number;
  readonly weightedEntries?: boolean;
  readonly wrapText?: boolean;
  readonly segmentStyle?: SegmentStyle;
  readonly labelMode?: LabelMode;
  readonly fontFamily?: string;
  readonly centerLogoUrl?: string;
  readonly highlightEntryId?: string | null;
  readonly disabled?: boolean;
  readonly reducedMotion?: () => boolean;
  readonly onSpinStart?: () => void;
  readonly onSpinBegin?: (launch: LaunchDescription) => void;
  readonly onTick?: (speed: number) => void;
  readonly onSpinEnd?: (winnerText: string) => void;
  readonly onCenterSpin?: () => void;
  readonly onSpinIntent?: (launch: LaunchDescription) => void;
  readonly onEntryContextMenu?: (entry: WheelEntry, point: { x: number; y: number }) => void;
  readonly onEmptyClick?: () => void;
  readonly ref?: Ref<WheelCanvasHandle>;
}

const FLICK_MIN_SPEED = 0.48;
const FADE_MS = 180;

interface Sample {
  readonly time: number;
  readonly angle: number;
}

interface Motion {
  rotation: number;
  spinning: boolean;
  plan: SpinPlan | null;
  settle: SettlePlan | null;
  startTime: number;
  instant: boolean;
  winnerText: string;
  resolve: ((text: string) => void) | null;
  lastSlice: number;
  pendingFlick: LaunchDescription | null;
  drag: { lastAngle: number; total: number; samples: Sample[]; moved: boolean } | null;
  raf: number;
  fadeStart: number;
  labelTimer: (() => void) | null;
}

function systemReducedMotion(): boolean {
  return (
    typeof window.matchMedia === "function" &&
    window.matchMedia("(prefers-reduced-motion: reduce)").matches
  );
}

/** Above this many entries the wheel is sliced in a deferred render. */
const DEFER_SLICING_ABOVE = 5000;

/** Runs `work` when the browser is idle, at most 300 ms later (120 ms without idle callbacks). */
function whenIdle(work: () => void): () => void {
  if (typeof window.requestIdleCallback === "function") {
    const id = window.requestIdleCallback(work, { timeout: 300 });
    return () => window.cancelIdleCallback(id);
  }
  const id = window.setTimeout(work, 120);
  return () => window.clearTimeout(id);
}

/** Release speed of a drag from its recent samples, in rad/s. */
export function releaseSpeed(samples: readonly Sample[]): number {
  const last = samples[samples.length - 1];
  if (!last) return 0;
  let firstIndex = samples.findIndex((s) => s.time >= last.time - 72);
  if (firstIndex === samples.length - 1) firstIndex = Math.max(0, firstIndex - 1);
  const first = samples[firstIndex] as Sample;
  const dt = last.time - first.time;
  if (dt < 8) return 0;
  return (last.angle - first.angle) / (dt / 1000);
}

/** The wheel: draws the slices, animates a spin to a given winner, and takes drags and flicks. */
export function WheelCanvas(props: WheelCanvasProps) {
  const {
    entries,
    colors,
    size = DEFAULT_VIEW_SIZE,
    weightedEntries = false,
    wrapText = true,
    segmentStyle = "gloss",
    labelMode = "auto",
    fontFamily = "Inter, ui-sans-serif, system-ui, sans-serif",
    centerLogoUrl,
    highlightEntryId = null,
    disabled = false,
    ref,
  } = props;
  const rootRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const pointerRef = useRef<HTMLDivElement>(null);
  const rendererRef = useRef<WheelRenderer | null>(null);
  const logoRef = useRef<HTMLImageElement | null>(null);
  const [logoVersion, setLogoVersion] = useState(0);
  const { locale } = useI18n();
  // The hub's label gives way to the logo only once the logo is there to be seen.
  const [loadedLogo, setLoadedLogo] = useState<string | null>(null);
  const logoShown = centerLogoUrl !== undefined && loadedLogo === centerLogoUrl;
  const propsRef = useRef(props);
  const motion = useRef<Motion>({
    rotation: 0,
    spinning: false,
    plan: null,
    settle: null,
    startTime: 0,
    instant: false,
    winnerText: "",
    resolve: null,
    lastSlice: -1,
    pendingFlick: null,
    drag: null,
    raf: 0,
    fadeStart: 0,
    labelTimer: null,
  });
  useEffect(() => {
    propsRef.current = props;
  });

  // A long list is sliced in a deferred render, so the change that brings 100,000 entries is not
  // held up by it; a spin asked for before that render slices the latest list itself.
  const deferredEntries = useDeferredValue(entries);
  const sliceSource = entries.length > DEFER_SLICING_ABOVE ? deferredEntries : entries;
  const sliced = useMemo(
    () => ({
      slices: wheelSlices(sliceSource, colors, weightedEntries),
      from: { entries: sliceSource, colors, weightedEntries },
    }),
    [sliceSource, colors, weightedEntries],
  );
  const slices = sliced.slices;
  const slicesRef = useRef<readonly WheelSlice[]>(slices);
  const slicedFrom = useRef(sliced.from);
  const geometry = useMemo(() => wheelGeometry(size), [size]);
  const look = useMemo<WheelLook>(
    () => ({ segmentStyle, labelMode, fontFamily, wrapText, weighted: weightedEntries, colors }),
    [segmentStyle, labelMode, fontFamily, wrapText, weightedEntries, colors],
  );

  const reduced = () => (propsRef.current.reducedMotion ?? systemReducedMotion)();

  /** Publishes the resting state for tests and assistive tools. */
  const publishRest = () => {
    const root = rootRef.current;
    if (!root) return;
    const m = motion.current;
    const list = slicesRef.current;
    const under = list.length > 0 ? list[sliceIndexAtPointer(list, m.rotation)] : undefined;
    root.dataset.rotation = String(m.rotation);
    root.dataset.spinning = String(m.spinning);
    root.dataset.pointerEntryId = under?.entry.id ?? "";
    root.dataset.pointerText = under?.text ?? "";
  };

  const draw = (fadeProgress = 1) => {
    const renderer = rendererRef.current;
    if (!renderer) return;
    const m = motion.current;
    if (slicesRef.current.length === 0) {
      renderer.drawEmpty({ title: t("empty.addEntriesToSpin"), hint: t("empty.pasteNamesPrizes") });
      return;
    }
    const highlight = m.spinning ? null : (propsRef.current.highlightEntryId ?? null);
    renderer.draw(m.rotation, highlight, fadeProgress);
  };

  const kick = useRef<Animation | null>(null);
  const kickPointer = () => {
    const el = pointerRef.current;
    if (!el || typeof el.animate !== "function") return;
    kick.current?.cancel();
    kick.current = el.animate([{ transform: "rotate(-13deg)" }, { transform: "rotate(0deg)" }], {
      duration: 130,
      easing: "cubic-bezier(0.34, 1.56, 0.64, 1)",
    });
  };

  const scheduleLabelSettle = () => {
    const m = motion.current;
    const renderer = rendererRef.current;
    if (!renderer) return;
    m.labelTimer?.();
    m.labelTimer = whenIdle(() => {
      m.labelTimer = null;
      if (m.spinning || m.drag) return;
      if (renderer.uprightSignature(m.rotation) === renderer.uprightSignature(renderer.labelRest)) {
        return;
      }
      const fade = !reduced();
      renderer.relayoutLabels(m.rotation, fade);
      if (!fade) {
        draw();
        return;
      }
      m.fadeStart = performance.now();
      const step = (now: number) => {
        const p = Math.min(1, (now - m.fadeStart) / FADE_MS);
        if (m.spinning) return;
        draw(p);
        if (p < 1) requestAnimationFrame(step);
        else renderer.dropFade();
      };
      requestAnimationFrame(step);
    });
  };

  const finishSpin = () => {
    const m = motion.current;
    if (m.plan) m.rotation = mod2pi(m.plan.finalRotation);
    m.spinning = false;
    m.plan = null;
    m.settle = null;
    draw();
    publishRest();
    scheduleLabelSettle();
    const text = m.winnerText;
    const resolve = m.resolve;
    m.resolve = null;
    propsRef.current.onSpinEnd?.(text);
    resolve?.(text);
  };

  const frame = (now: number) => {
    const m = motion.current;
    if (!m.spinning || !m.plan) return;
    if (m.instant) {
      finishSpin();
      return;
    }
    const state = motionAt(m.plan, m.settle, (now - m.startTime) / 1000);
    m.rotation = state.rotation;
    const list = slicesRef.current;
    if (list.length >= 2) {
      const index = sliceIndexAtPointer(list, m.rotation);
      if (index !== m.lastSlice) {
        m.lastSlice = index;
        kickPointer();
        propsRef.current.onTick?.(state.speed);
      }
    }
    if (state.done) {
      finishSpin();
      return;
    }
    draw();
    m.raf = requestAnimationFrame(frame);
  };

  /** The slices of the latest entries, made now when the deferred render has not caught up. */
  const currentSlices = (): readonly WheelSlice[] => {
    const p = propsRef.current;
    const weighted = p.weightedEntries ?? false;
    const from = slicedFrom.current;
    if (
      from.entries === p.entries &&
      from.colors === p.colors &&
      from.weightedEntries === weighted
    ) {
      return slicesRef.current;
    }
    const fresh = wheelSlices(p.entries, p.colors, weighted);
    slicesRef.current = fresh;
    slicedFrom.current = { entries: p.entries, colors: p.colors, weightedEntries: weighted };
    rendererRef.current?.setSlices(fresh);
    return fresh;
  };

  const spin = (target?: SpinTarget, launch?: LaunchDescription): Promise<string> => {
    const m = motion.current;
    const list = m.spinning ? slicesRef.current : currentSlices();
    if (m.spinning || list.length < 2) return Promise.resolve("");
    m.spinning = true;
    m.labelTimer?.();
    m.labelTimer = null;
    rendererRef.current?.dropFade();
    const p = propsRef.current;
    p.onSpinStart?.();
    let chosen = target;
    if (chosen === undefined) {
      const drawn = recordedWinnersFresh(
        p.entries.map((e) => ({ ...e })),
        {
          weighted: p.weightedEntries === true,
        },
      ).outcome[0];
      chosen = drawn ? { id: drawn.id, text: drawn.text } : "";
    }
    const slice = findTargetSlice(list, chosen);
    if (!slice) {
      m.spinning = false;
      p.onSpinEnd?.("");
      return Promise.resolve("");
    }
    const duration = p.durationMs ?? DEFAULT_DURATION_MS;
    const start = mod2pi(m.rotation);
    m.rotation = start;
    const pending = m.pendingFlick;
    m.pendingFlick = null;
    const chosenLaunch: LaunchDescription = launch ??
      (pending ? { ...pending, startRotation: start } : null) ?? {
        startRotation: start,
        omega0: tapSpeed(duration, uniformUnrecorded()),
        direction: 1,
        launch: "tap",
      };
    p.onSpinBegin?.(chosenLaunch);
    const plan = planSpin({
      startRotation: start,
      targetRotation: rotationForCentre(sliceCentre(slice)),
      speed: chosenLaunch.omega0,
      direction: chosenLaunch.direction,
      durationMs: duration,
      halfSweep: (slice.endAngle - slice.startAngle) / 2,
      launch: chosenLaunch.launch,
    });
    m.plan = plan;
    m.settle = settlePlan(plan);
    m.winnerText = slice.text;
    m.lastSlice = sliceIndexAtPointer(list, start);
    m.instant = reduced();
    if (m.instant) {
      m.rotation = plan.finalRotation;
      draw();
    }
    publishRest();
    return new Promise((resolve) => {
      m.resolve = resolve;
      m.startTime = performance.now();
      m.raf = requestAnimationFrame(frame);
    });
  };

  const cancel = () => {
    const m = motion.current;
    if (!m.spinning) return;
    cancelAnimationFrame(m.raf);
    m.spinning = false;
    m.plan = null;
    m.settle = null;
    m.rotation = mod2pi(m.rotation);
    draw();
    publishRest();
    const resolve = m.resolve;
    m.resolve = null;
    propsRef.current.onSpinEnd?.("");
    resolve?.("");
  };

  useImperativeHandle(ref, () => ({ spin, cancel }));

  // Canvas set-up and teardown.
  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    rendererRef.current = new WheelRenderer(canvas);
    const m = motion.current;
    return () => {
      cancelAnimationFrame(m.raf);
      m.labelTimer?.();
      rendererRef.current = null;
      m.resolve?.("");
      m.resolve = null;
      m.spinning = false;
    };
  }, []);

  // The centre logo is drawn once it has loaded.
  useEffect(() => {
    logoRef.current = null;
    if (!centerLogoUrl) return;
    const img = new Image();
    let live = true;
    img.onload = () => {
      if (!live) return;
      logoRef.current = img;
      setLogoVersion((v) => v + 1);
      setLoadedLogo(centerLogoUrl);
    };
    img.src = centerLogoUrl;
    return () => {
      live = false;
    };
  }, [centerLogoUrl]);

  // Any change of the scene redraws in the next frame (a large wheel's image is then built in a
  // task of its own, not in the change that caused it); a running spin keeps its planned landing.
  const sceneFrame = useRef(0);
  useEffect(() => {
    slicesRef.current = slices;
    slicedFrom.current = sliced.from;
    const renderer = rendererRef.current;
    if (!renderer) return;
    renderer.setScene(slices, look, geometry, canvasPixelRatio(), logoRef.current);
    if (!motion.current.spinning) {
      publishRest();
      cancelAnimationFrame(sceneFrame.current);
      sceneFrame.current = requestAnimationFrame(() => {
        sceneFrame.current = 0;
        if (!motion.current.spinning) draw();
      });
    }
    // The empty wheel's texts follow the language.
  }, [sliced, slices, look, geometry, highlightEntryId, logoVersion, logoShown, locale]);
  useEffect(() => () => cancelAnimationFrame(sceneFrame.current), []);

  const pointerAngle = (event: React.PointerEvent | React.MouseEvent) => {
    const rect = (event.currentTarget as HTMLElement).getBoundingClientRect();
    const scale = rect.width / size;
    const x = (event.clientX - rect.left) / scale - geometry.centre;
    const y = (event.clientY - rect.top) / scale - geometry.centre;
    return { angle: Math.atan2(y, x), distance: Math.hypot(x, y) };
  };

  const onPointerDown = (event: React.PointerEvent<HTMLCanvasElement>) => {
    const m = motion.current;
    if (disabled || m.spinning || slicesRef.current.length < 2) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    const { angle } = pointerAngle(event);
    m.labelTimer?.();
    m.drag = {
      lastAngle: angle,
      total: 0,
      samples: [{ time: performance.now(), angle: 0 }],
      moved: false,
    };
  };

  const onPointerMove = (event: React.PointerEvent<HTMLCanvasElement>) => {
    const m = motion.current;
    const drag = m.drag;
    if (!drag) return;
    const { angle } = pointerAngle(event);
    let delta = angle - drag.lastAngle;
    if (delta > Math.PI) delta -= TAU;
    else if (delta <= -Math.PI) delta += TAU;
    drag.lastAngle = angle;
    drag.total += delta;
    m.rotation += delta;
    if (Math.abs(delta) > 0.005) drag.moved = true;
    const now = performance.now();
    drag.samples.push({ time: now, angle: drag.total });
    if (drag.samples.length > 8) drag.samples = drag.samples.filter((s) => now - s.time <= 140);
    draw();
  };

  const onPointerUp = () => {
    const m = motion.current;
    const drag = m.drag;
    if (!drag) return;
    m.drag = null;
    const v = releaseSpeed(drag.samples);
    if (drag.moved && Math.abs(v) > FLICK_MIN_SPEED) {
      const launch: LaunchDescription = {
        startRotation: m.rotation,
        omega0: flickSpeed(v),
        direction: v < 0 ? -1 : 1,
        launch: "flick",
      };
      const p = propsRef.current;
      if (p.onSpinIntent) p.onSpinIntent(launch);
      else if (p.onCenterSpin) {
        m.pendingFlick = launch;
        p.onCenterSpin();
        // A flick that did not start a spin must not linger for a later tap.
        if (!m.spinning) m.pendingFlick = null;
      } else void spin(undefined, launch);
      return;
    }
    publishRest();
    scheduleLabelSettle();
  };

  const onContextMenu = (event: React.MouseEvent<HTMLCanvasElement>) => {
    const handler = propsRef.current.onEntryContextMenu;
    if (!handler) return;
    const { angle, distance } = pointerAngle(event);
    const K = geometry.radius;
    if (distance < 0.2 * K || distance > K || slicesRef.current.length === 0) return;
    const slice =
      slicesRef.current[sliceIndexAtAngle(slicesRef.current, angle - motion.current.rotation)];
    if (!slice) return;
    event.preventDefault();
    handler(slice.entry, { x: event.clientX, y: event.clientY });
  };

  const onHub = () => {
    const p = propsRef.current;
    if (p.disabled || motion.current.spinning) return;
    if (p.onCenterSpin) p.onCenterSpin();
    else void spin();
  };

  const hubLabel = t("studio.spin");
  const hubFont = Math.round(0.24 * geometry.hubDiameter * Math.min(1, 5 / hubLabel.length));
  const empty = slices.length === 0;

  return (
    <div
      ref={rootRef}
      className="wheel-canvas"
      style={{ width: size, height: size }}
      data-slices={slices.length}
      data-logo={logoShown ? "shown" : centerLogoUrl ? "loading" : "none"}
    >
      <canvas
        ref={canvasRef}
        className="wheel-canvas__surface"
        style={{ width: size, height: size }}
        role="img"
        aria-label={t("studio.wheelCanvas", { count: slices.length })}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onContextMenu={onContextMenu}
        onClick={empty ? () => propsRef.current.onEmptyClick?.() : undefined}
      />
      {!empty && (
        <div
          ref={pointerRef}
          className="wheel-canvas__pointer"
          aria-hidden="true"
          style={{
            width: geometry.pointerWidth,
            height: geometry.pointerHeight,
            left: geometry.centre - geometry.pointerWidth / 2,
            top: geometry.centre - geometry.radius - geometry.rim - geometry.pointerHeight * 0.45,
          }}
        >
          <svg viewBox="0 0 40 62" width="100%" height="100%">
            <path d="M20 60 L3 12 A17 17 0 1 1 37 12 Z" className="wheel-canvas__pointer-body" />
            <circle cx="20" cy="17" r="6" className="wheel-canvas__pointer-pin" />
          </svg>
        </div>
      )}
      {!empty && (
        <button
          type="button"
          className={`wheel-canvas__hub${logoShown ? " wheel-canvas__hub--logo" : ""}`}
          data-testid="wheel-hub"
          style={{
            width: geometry.hubDiameter,
            height: geometry.hubDiameter,
            left: geometry.centre - geometry.hubDiameter / 2,
            top: geometry.centre - geometry.hubDiameter / 2,
            fontSize: hubFont,
          }}
          disabled={disabled}
          onClick={onHub}
        >
          {hubLabel}
        </button>
      )}
    </div>
  );
}
