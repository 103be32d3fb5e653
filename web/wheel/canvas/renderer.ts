import type { LabelMode, SegmentStyle } from "../documents";
import { baseLabelSize, fitLabel, labelBox, labelsShown, type FittedLabel } from "./labels";
import { TAU } from "./physics";
import type { WheelGeometry } from "./geometry";
import { drawnWedges, type DrawnWedge, type WheelSlice } from "./slices";

export interface WheelLook {
  readonly segmentStyle: SegmentStyle;
  readonly labelMode: LabelMode;
  readonly fontFamily: string;
  readonly wrapText: boolean;
  readonly weighted: boolean;
  readonly colors: readonly string[];
}

export interface EmptyTexts {
  readonly title: string;
  readonly hint: string;
}

const MANY_SLICES = 400;
const VERY_MANY_SLICES = 1200;

function layer(px: number): [HTMLCanvasElement, CanvasRenderingContext2D] {
  const canvas = document.createElement("canvas");
  canvas.width = px;
  canvas.height = px;
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("2-D canvas unavailable");
  return [canvas, ctx];
}

/** Everything outside the slices that changes the slice image. */
function lookKey(look: WheelLook, size: number, ratio: number): string {
  return [
    size,
    ratio,
    look.segmentStyle,
    look.labelMode,
    look.fontFamily,
    look.wrapText,
    look.weighted,
    look.colors.join(","),
  ].join("\u0002");
}

/**
 * Whether two slice lists paint the same image: compared field by field, with no text built
 * over every slice (a 100,000-slice wheel would spend a long task on that).
 */
export function sameSliceImage(a: readonly WheelSlice[], b: readonly WheelSlice[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i] as WheelSlice;
    const y = b[i] as WheelSlice;
    if (x.entry === y.entry && x.weight === y.weight && x.color === y.color) continue;
    if (
      x.entry.id !== y.entry.id ||
      x.text !== y.text ||
      (x.entry.imageUrl ?? "") !== (y.entry.imageUrl ?? "") ||
      x.entry.enabled !== y.entry.enabled ||
      x.weight !== y.weight ||
      x.color !== y.color ||
      x.entry.visual.wheelFontSize !== y.entry.visual.wheelFontSize
    ) {
      return false;
    }
  }
  return true;
}

/**
 * Draws a wheel from cached layers: the slice image and the labels are painted once into
 * off-screen canvases and only rotated and composited per frame.
 */
export class WheelRenderer {
  private readonly ctx: CanvasRenderingContext2D;
  private geometry: WheelGeometry | null = null;
  private ratio = 1;
  private slices: readonly WheelSlice[] = [];
  private look: WheelLook | null = null;
  private key = "";
  private back: HTMLCanvasElement | null = null;
  private front: HTMLCanvasElement | null = null;
  private wheelImage: HTMLCanvasElement | null = null;
  private labels: HTMLCanvasElement | null = null;
  private fadingLabels: HTMLCanvasElement | null = null;
  private labelCache = new Map<string, FittedLabel>();
  private measureCtx: CanvasRenderingContext2D | null = null;
  private logo: HTMLImageElement | null = null;
  /** Rotation at which the labels were laid out; decides which ones are turned upright. */
  labelRest = 0;

  constructor(private readonly canvas: HTMLCanvasElement) {
    const ctx = canvas.getContext("2d");
    if (!ctx) throw new Error("2-D canvas unavailable");
    this.ctx = ctx;
  }

  /** Takes the current scene; rebuilds caches only when their inputs changed. */
  setScene(
    slices: readonly WheelSlice[],
    look: WheelLook,
    geometry: WheelGeometry,
    ratio: number,
    logo: HTMLImageElement | null,
  ): void {
    const sizeChanged = this.geometry?.size !== geometry.size || this.ratio !== ratio;
    const key = lookKey(look, geometry.size, ratio);
    const sameImage = key === this.key && sameSliceImage(this.slices, slices);
    this.slices = slices;
    this.look = look;
    if (sizeChanged) {
      this.geometry = geometry;
      this.ratio = ratio;
      const px = Math.round(geometry.size * ratio);
      this.canvas.width = px;
      this.canvas.height = px;
      this.back = null;
      this.front = null;
    }
    if (logo !== this.logo) {
      this.logo = logo;
      this.front = null;
    }
    if (!sameImage) {
      this.key = key;
      this.wheelImage = null;
      this.labels = null;
      this.labelCache.clear();
    }
  }

  /** New slices in the current look, geometry and logo (a spin that cannot wait for a render). */
  setSlices(slices: readonly WheelSlice[]): void {
    if (!this.look || !this.geometry) return;
    this.setScene(slices, this.look, this.geometry, this.ratio, this.logo);
  }

  /** The set of labels turned upright at `rotation`, as a comparable text. */
  uprightSignature(rotation: number): string {
    let out = "";
    for (const s of this.slices)
      out += Math.cos((s.startAngle + s.endAngle) / 2 + rotation) < 0 ? "1" : "0";
    return out;
  }

  /** Lays the labels out again for a new rest rotation, fading from the old layout. */
  relayoutLabels(rest: number, fade: boolean): void {
    this.fadingLabels = fade ? this.labels : null;
    this.labelRest = rest;
    this.labels = null;
  }

  dropFade(): void {
    this.fadingLabels = null;
  }

  get hasFade(): boolean {
    return this.fadingLabels !== null;
  }

  draw(rotation: number, highlightEntryId: string | null, fadeProgress = 1): void {
    const g = this.geometry;
    if (!g || !this.look) return;
    const ctx = this.ctx;
    ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    ctx.clearRect(0, 0, g.size, g.size);
    if (!this.back) this.back = this.paintBack(g);
    ctx.drawImage(this.back, 0, 0, g.size, g.size);
    const outer = g.radius + g.rim;
    ctx.save();
    ctx.translate(g.centre, g.centre);
    ctx.rotate(rotation);
    if (this.slices.length > 0) {
      if (!this.wheelImage) this.wheelImage = this.paintWheel(g, this.look);
      ctx.drawImage(this.wheelImage, -outer, -outer, outer * 2, outer * 2);
      if (labelsShown(this.look.labelMode, this.slices.length)) {
        if (!this.labels) this.labels = this.paintLabels(g, this.look);
        if (this.fadingLabels && fadeProgress < 1) {
          ctx.globalAlpha = 1 - fadeProgress;
          ctx.drawImage(this.fadingLabels, -outer, -outer, outer * 2, outer * 2);
          ctx.globalAlpha = fadeProgress;
        }
        ctx.drawImage(this.labels, -outer, -outer, outer * 2, outer * 2);
        ctx.globalAlpha = 1;
      }
      if (highlightEntryId) this.paintHighlight(g, highlightEntryId);
    }
    ctx.restore();
    if (this.slices.length === 0) return;
    if (!this.front) this.front = this.paintFront(g);
    ctx.drawImage(this.front, 0, 0, g.size, g.size);
  }

  /** Draws the empty wheel with its two hints. */
  drawEmpty(texts: EmptyTexts): void {
    const g = this.geometry;
    if (!g) return;
    const ctx = this.ctx;
    ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    ctx.clearRect(0, 0, g.size, g.size);
    ctx.beginPath();
    ctx.arc(g.centre, g.centre, g.radius, 0, TAU);
    ctx.fillStyle = "#121A2A";
    ctx.fill();
    ctx.lineWidth = 3;
    ctx.strokeStyle = "#334155";
    ctx.stroke();
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    const font = this.look?.fontFamily ?? "sans-serif";
    const titleSize = Math.max(12, Math.min(18, Math.round(0.1 * g.radius)));
    ctx.fillStyle = "#94A3B8";
    ctx.font = `700 ${titleSize}px ${font}`;
    ctx.fillText(texts.title, g.centre, g.centre - (g.radius > 120 ? 10 : 0));
    if (g.radius > 120) {
      ctx.fillStyle = "#64748B";
      ctx.font = `400 12px ${font}`;
      ctx.fillText(texts.hint, g.centre, g.centre + 14);
    }
  }

  private paintBack(g: WheelGeometry): HTMLCanvasElement {
    const [canvas, ctx] = layer(Math.round(g.size * this.ratio));
    ctx.scale(this.ratio, this.ratio);
    const r = g.radius + g.rim;
    const grad = ctx.createLinearGradient(0, g.centre - r, 0, g.centre + r);
    grad.addColorStop(0, "#4a5680");
    grad.addColorStop(0.5, "#1c243b");
    grad.addColorStop(1, "#0a0e1a");
    ctx.beginPath();
    ctx.arc(g.centre, g.centre, r, 0, TAU);
    ctx.fillStyle = grad;
    ctx.fill();
    ctx.lineWidth = 1;
    ctx.strokeStyle = "rgba(255, 255, 255, 0.14)";
    ctx.stroke();
    return canvas;
  }

  private paintWheel(g: WheelGeometry, look: WheelLook): HTMLCanvasElement {
    const outer = g.radius + g.rim;
    const [canvas, ctx] = layer(Math.ceil(outer * 2 * this.ratio));
    ctx.scale(this.ratio, this.ratio);
    ctx.translate(outer, outer);
    const K = g.radius;
    const n = this.slices.length;
    const wedges = drawnWedges(this.slices);
    for (const s of wedges) {
      ctx.beginPath();
      ctx.moveTo(0, 0);
      // A hair of overlap hides anti-aliasing seams between neighbouring slices.
      ctx.arc(0, 0, K, s.startAngle, Math.min(TAU, s.endAngle + (n > 1 ? 0.002 : 0)));
      ctx.closePath();
      ctx.fillStyle = s.color;
      ctx.fill();
    }
    if (look.segmentStyle !== "flat" && n <= MANY_SLICES) {
      const grad = ctx.createRadialGradient(0, 0, 0.1 * K, 0, 0, K);
      if (look.segmentStyle === "gloss") {
        grad.addColorStop(0, "rgba(255, 255, 255, 0.16)");
        grad.addColorStop(0.55, "rgba(255, 255, 255, 0.02)");
        grad.addColorStop(1, "rgba(15, 23, 42, 0.26)");
      } else {
        grad.addColorStop(0, "rgba(255, 255, 255, 0.28)");
        grad.addColorStop(0.55, "rgba(255, 255, 255, 0.04)");
        grad.addColorStop(1, "rgba(8, 12, 22, 0.22)");
      }
      ctx.beginPath();
      ctx.arc(0, 0, K, 0, TAU);
      ctx.fillStyle = grad;
      ctx.fill();
    }
    if (n > 1) {
      const step = n > VERY_MANY_SLICES ? 8 : n > MANY_SLICES ? 2 : 1;
      ctx.strokeStyle = "rgba(10, 14, 23, 0.58)";
      ctx.lineWidth = n > MANY_SLICES ? 0.6 : 1.6;
      ctx.beginPath();
      // Above the wedge limit the separators follow the wedges, so their number stays bounded.
      const edges = wedges.length < n ? wedges : this.slices;
      for (let i = 0; i < edges.length; i += step) {
        const a = (edges[i] as DrawnWedge).startAngle;
        ctx.moveTo(0, 0);
        ctx.lineTo(Math.cos(a) * K, Math.sin(a) * K);
      }
      ctx.stroke();
    }
    const dotRadius = Math.max(1, 0.16 * g.rim);
    for (let i = 0; i < 36; i++) {
      const a = (i / 36) * TAU;
      ctx.beginPath();
      ctx.arc(Math.cos(a) * (K + g.rim / 2), Math.sin(a) * (K + g.rim / 2), dotRadius, 0, TAU);
      ctx.fillStyle = `rgba(255, 255, 255, ${i % 3 === 0 ? 0.92 : 0.38})`;
      ctx.fill();
    }
    return canvas;
  }

  private measurer(): CanvasRenderingContext2D {
    if (!this.measureCtx) this.measureCtx = layer(1)[1];
    return this.measureCtx;
  }

  private paintLabels(g: WheelGeometry, look: WheelLook): HTMLCanvasElement {
    const outer = g.radius + g.rim;
    const [canvas, ctx] = layer(Math.ceil(outer * 2 * this.ratio));
    ctx.scale(this.ratio, this.ratio);
    ctx.translate(outer, outer);
    const K = g.radius;
    const n = this.slices.length;
    const base = baseLabelSize(g.size, n);
    const measureCtx = this.measurer();
    const measure = (text: string, size: number) => {
      measureCtx.font = `800 ${size}px ${look.fontFamily}`;
      return measureCtx.measureText(text).width;
    };
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillStyle = "#08111F";
    ctx.shadowColor = "rgba(255, 255, 255, 0.25)";
    ctx.shadowBlur = 2;
    for (const s of this.slices) {
      const sweep = s.endAngle - s.startAngle;
      if (sweep < 0.045) continue;
      const box = labelBox(K, sweep, n);
      const size = s.entry.visual.wheelFontSize ?? base;
      const cacheKey = `${s.entry.id}\u0001${s.text}\u0001${size}\u0001${box.width}\u0001${box.height}`;
      let fit = this.labelCache.get(cacheKey);
      if (!fit) {
        fit = fitLabel(s.text, size, box, look.wrapText, measure);
        this.labelCache.set(cacheKey, fit);
      }
      const centre = (s.startAngle + s.endAngle) / 2;
      ctx.save();
      ctx.rotate(centre);
      ctx.translate(0.66 * K, 0);
      if (Math.cos(centre + this.labelRest) < 0) ctx.rotate(Math.PI);
      ctx.font = `800 ${fit.size}px ${look.fontFamily}`;
      const top = -((fit.lines.length - 1) * fit.lineHeight) / 2;
      fit.lines.forEach((line, i) => ctx.fillText(line, 0, top + i * fit.lineHeight));
      ctx.restore();
    }
    return canvas;
  }

  private paintHighlight(g: WheelGeometry, entryId: string): void {
    const slice = this.slices.find((s) => s.entry.id === entryId);
    if (!slice) return;
    const ctx = this.ctx;
    const K = g.radius;
    ctx.beginPath();
    ctx.arc(0, 0, K, 0, TAU);
    ctx.moveTo(0, 0);
    ctx.arc(0, 0, K, slice.startAngle, slice.endAngle);
    ctx.closePath();
    ctx.fillStyle = "rgba(4, 6, 11, 0.5)";
    ctx.fill("evenodd");
    ctx.beginPath();
    ctx.moveTo(0, 0);
    ctx.arc(0, 0, K - 1, slice.startAngle, slice.endAngle);
    ctx.closePath();
    ctx.lineWidth = 2;
    ctx.strokeStyle = "rgba(255, 255, 255, 0.75)";
    ctx.stroke();
  }

  private paintFront(g: WheelGeometry): HTMLCanvasElement {
    const [canvas, ctx] = layer(Math.round(g.size * this.ratio));
    ctx.scale(this.ratio, this.ratio);
    ctx.translate(g.centre, g.centre);
    const K = g.radius;
    const shade = ctx.createRadialGradient(0, 0, 0, 0, 0, K);
    shade.addColorStop(0, "rgba(0, 0, 0, 0.35)");
    shade.addColorStop(0.3, "rgba(0, 0, 0, 0.12)");
    shade.addColorStop(0.55, "rgba(0, 0, 0, 0)");
    shade.addColorStop(0.93, "rgba(0, 0, 0, 0)");
    shade.addColorStop(1, "rgba(0, 0, 0, 0.34)");
    ctx.beginPath();
    ctx.arc(0, 0, K, 0, TAU);
    ctx.fillStyle = shade;
    ctx.fill();
    const sheen = ctx.createLinearGradient(-0.6 * K, -K, 0.6 * K, K);
    sheen.addColorStop(0, "rgba(255, 255, 255, 0.16)");
    sheen.addColorStop(0.45, "rgba(255, 255, 255, 0)");
    sheen.addColorStop(1, "rgba(0, 0, 0, 0.22)");
    ctx.fillStyle = sheen;
    ctx.fill();
    const hub = ctx.createRadialGradient(0, 0, 0, 0, 0, 0.18 * K);
    hub.addColorStop(0, "#1F2A44");
    hub.addColorStop(1, "#07111F");
    ctx.beginPath();
    ctx.arc(0, 0, 0.18 * K, 0, TAU);
    ctx.fillStyle = hub;
    ctx.fill();
    ctx.lineWidth = 3;
    ctx.strokeStyle = "#3B4A66";
    ctx.stroke();
    if (this.logo) {
      const d = 0.28 * K;
      ctx.save();
      ctx.beginPath();
      ctx.arc(0, 0, d / 2, 0, TAU);
      ctx.clip();
      ctx.drawImage(this.logo, -d / 2, -d / 2, d, d);
      ctx.restore();
    } else {
      ctx.beginPath();
      ctx.arc(0, 0, 0.1 * K, 0, TAU);
      ctx.lineWidth = 1;
      ctx.strokeStyle = "rgba(255, 255, 255, 0.12)";
      ctx.stroke();
    }
    return canvas;
  }
}
