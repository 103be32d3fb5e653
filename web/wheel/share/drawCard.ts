// Draws the winner share card on a 2-D canvas. Every mark is a pure function of the scene: the
// "noise" is a fixed hash of its coordinates, so the same scene always gives the same picture.
import { CARD_PALETTES, cardFormat, type CardColours, type CardSettings } from "./cardDesigns";
import {
  breakLines,
  fitNames,
  isChampionCard,
  joinNames,
  joinTitles,
  textDirection,
  type CardItem,
} from "./cardText";

/** Everything a card shows; the texts arrive already in the user's language. */
export interface CardScene {
  readonly settings: CardSettings;
  readonly items: readonly CardItem[];
  readonly badge: string;
  /** "{count} picked". */
  readonly picked: string;
  /** The date in the user's language. */
  readonly date: string;
  readonly paletteName: string;
  /** The product's web address. */
  readonly footer: string;
}

export const CARD_FONT = "Inter, system-ui, sans-serif";
const GOLD = "#FBBF24";

/** The fractional part of sin(12.9898a + 78.233b) × 43758.5453: a fixed, well-spread noise. */
export function noise(a: number, b: number): number {
  const x = Math.sin(12.9898 * a + 78.233 * b) * 43758.5453;
  return x - Math.floor(x);
}

function channels(hex: string): [number, number, number] {
  const n = Number.parseInt(hex.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

/** A colour at an opacity. */
export function alpha(hex: string, opacity: number): string {
  const [r, g, b] = channels(hex);
  return `rgba(${r}, ${g}, ${b}, ${opacity})`;
}

/** Lightens (t > 0) or darkens (t < 0) by 255·t on every channel. */
export function shade(hex: string, t: number): string {
  const [r, g, b] = channels(hex).map((c) => Math.min(255, Math.max(0, Math.round(c + 255 * t))));
  return `rgb(${r}, ${g}, ${b})`;
}

const white = (opacity: number) => `rgba(255, 255, 255, ${opacity})`;
const font = (weight: number, size: number) => `${weight} ${size}px ${CARD_FONT}`;

function roundedRect(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  w: number,
  h: number,
  r: number,
) {
  const radius = Math.min(r, w / 2, h / 2);
  ctx.beginPath();
  ctx.moveTo(x + radius, y);
  ctx.arcTo(x + w, y, x + w, y + h, radius);
  ctx.arcTo(x + w, y + h, x, y + h, radius);
  ctx.arcTo(x, y + h, x, y, radius);
  ctx.arcTo(x, y, x + w, y, radius);
  ctx.closePath();
}

function glowBlob(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  r: number,
  colour: string,
  opacity: number,
  W: number,
  H: number,
) {
  const g = ctx.createRadialGradient(x, y, 0, x, y, r);
  g.addColorStop(0, alpha(colour, opacity));
  g.addColorStop(1, alpha(colour, 0));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, W, H);
}

function line(ctx: CanvasRenderingContext2D, x0: number, y0: number, x1: number, y1: number) {
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
}

type Decorate = (ctx: CanvasRenderingContext2D, c: CardColours, W: number, H: number) => void;

const DECORATIONS: Readonly<Record<CardSettings["preset"], Decorate>> = {
  aurora(ctx, c, W, H) {
    for (let k = 0; k < 9; k++) {
      ctx.strokeStyle = alpha(c[k % 3]!, 0.12);
      ctx.lineWidth = 18 + 5 * k;
      ctx.beginPath();
      ctx.moveTo(-80, H * (0.18 + 0.08 * k));
      ctx.bezierCurveTo(
        0.3 * W,
        H * (0.02 + 0.08 * k),
        0.62 * W,
        H * (0.42 + 0.04 * k),
        W + 80,
        H * (0.14 + 0.07 * k),
      );
      ctx.stroke();
    }
  },
  neon(ctx, c, W, H) {
    ctx.lineWidth = 22;
    for (let x = -W; x <= 2 * W; x += 130) {
      ctx.strokeStyle = x % 260 === 0 ? alpha(c[0], 0.28) : alpha(c[1], 0.18);
      line(ctx, x, -80, x + 0.55 * H, H + 80);
    }
  },
  paper(ctx, c, W, H) {
    for (let k = 0; k < 180; k++) {
      ctx.save();
      ctx.translate(noise(k, 11) * W, noise(k, 37) * H);
      ctx.rotate(noise(k, 71) * Math.PI);
      ctx.fillStyle = alpha(c[k % 4]!, 0.28);
      ctx.fillRect(-12, -5, 24, 10);
      ctx.restore();
    }
  },
  gold(ctx, _c, W, H) {
    ctx.lineWidth = 3;
    for (let k = 0; k < 18; k++) {
      ctx.strokeStyle = `rgba(251, 191, 36, ${0.08 + 0.004 * k})`;
      ctx.beginPath();
      ctx.arc(W / 2, 0.42 * H, 130 + 34 * k, 0, Math.PI * 2);
      ctx.stroke();
    }
  },
  bubbles(ctx, c, W, H) {
    for (let k = 0; k < 70; k++) {
      ctx.fillStyle = alpha(c[k % 3]!, 0.13);
      ctx.beginPath();
      ctx.arc(noise(k, 17) * W, noise(k, 31) * H, 18 + 70 * noise(k, 47), 0, Math.PI * 2);
      ctx.fill();
    }
  },
  grid(ctx, c, W, H) {
    ctx.lineWidth = 2;
    ctx.strokeStyle = alpha(c[0], 0.14);
    for (let x = 0; x < W; x += 54) line(ctx, x, 0, x + 0.18 * W, H);
    for (let y = 0; y < H; y += 54) line(ctx, 0, y, W, y);
  },
  ocean(ctx, c, W, H) {
    ctx.lineWidth = 18;
    for (let y = 0.18 * H; y < H; y += 70) {
      ctx.strokeStyle = alpha(c[Math.round(y / 70) % 3]!, 0.18);
      ctx.beginPath();
      ctx.moveTo(-40, y);
      for (let n = 0; n <= W + 80; n += 100) ctx.quadraticCurveTo(n + 50, y - 42, n + 100, y);
      ctx.stroke();
    }
  },
  sunset(ctx, c, W, H) {
    const sky = ctx.createLinearGradient(0, 0, 0, H);
    sky.addColorStop(0, alpha(c[1], 0.38));
    sky.addColorStop(0.5, alpha(c[0], 0.18));
    sky.addColorStop(1, alpha(c[0], 0));
    ctx.fillStyle = sky;
    ctx.fillRect(0, 0, W, H);
    ctx.fillStyle = alpha(c[2], 0.42);
    ctx.beginPath();
    ctx.arc(0.78 * W, 0.58 * H, 0.14 * W, Math.PI, Math.PI * 2);
    ctx.closePath();
    ctx.fill();
    ctx.fillStyle = white(0.1);
    for (let y = 0.58 * H; y < H; y += 38) ctx.fillRect(0, y, W, 2);
  },
  cosmic(ctx, c, W, H) {
    for (let k = 0; k < 150; k++) {
      ctx.fillStyle = white(0.08 + 0.34 * noise(k, 4));
      ctx.fillRect(noise(k, 9) * W, noise(k, 22) * H, 2, 2);
    }
    ctx.strokeStyle = alpha(c[2], 0.26);
    ctx.lineWidth = 10;
    ctx.beginPath();
    ctx.ellipse(0.22 * W, 0.24 * H, 0.22 * W, 0.06 * H, -0.4, 0, Math.PI * 2);
    ctx.stroke();
  },
  velvet(ctx, c, W, H) {
    for (let k = 0; k < 7; k++) {
      const x = W * (0.18 + 0.12 * k);
      const g = ctx.createRadialGradient(x, 0, 0, x, 0.22 * H, 0.68 * H);
      g.addColorStop(0, alpha(c[k % 3]!, 0.16));
      g.addColorStop(1, alpha(c[k % 3]!, 0));
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, W, H);
    }
  },
  chalk(ctx, c, W, H) {
    ctx.strokeStyle = white(0.12);
    ctx.lineWidth = 4;
    for (let k = 0; k < 28; k++) {
      const x = noise(k, 6) * W;
      const y = noise(k, 13) * H;
      line(ctx, x - 22, y, x + 22, y);
      line(ctx, x, y - 22, x, y + 22);
    }
    glowBlob(ctx, W / 2, H / 2, 0.5 * W, c[0], 0.08, W, H);
  },
  pixel(ctx, c, W, H) {
    const cell = Math.max(24, Math.floor(Math.min(W, H) / 34));
    for (let x = 0; x < W; x += cell) {
      for (let y = 0; y < H; y += cell) {
        if (noise(x + y, 19) <= 0.72) continue;
        ctx.fillStyle = alpha(c[Math.floor(3 * noise(x, y))]!, 0.2);
        ctx.fillRect(x, y, cell, cell);
      }
    }
  },
};

/** Text drawn with letter spacing where the canvas offers it, else character by character. */
function spacedText(
  ctx: CanvasRenderingContext2D,
  text: string,
  x: number,
  y: number,
  gap: number,
) {
  const spacing = ctx as { letterSpacing?: string };
  if (typeof spacing.letterSpacing === "string") {
    spacing.letterSpacing = `${gap}px`;
    // The spacing trails the last letter too; shift by half of it to stay centred.
    ctx.fillText(text, x + gap / 2, y);
    spacing.letterSpacing = "0px";
    return;
  }
  const letters = Array.from(text);
  const widths = letters.map((l) => ctx.measureText(l).width);
  const total = widths.reduce((a, b) => a + b, 0) + gap * (letters.length - 1);
  const align = ctx.textAlign;
  ctx.textAlign = "left";
  let at = x - total / 2;
  letters.forEach((l, i) => {
    ctx.fillText(l, at, y);
    at += widths[i]! + gap;
  });
  ctx.textAlign = align;
}

/** Draws `scene` at `scale` (0.5 for the preview, 1 for export) onto a canvas of that size. */
export function drawShareCard(
  ctx: CanvasRenderingContext2D,
  scene: CardScene,
  scale: number,
): void {
  const { settings, items } = scene;
  const { width: W, height: H } = cardFormat(settings.format);
  const M = Math.min(W, H);
  const c = CARD_PALETTES[settings.paletteId] ?? CARD_PALETTES.turnaki;
  ctx.save();
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.clearRect(0, 0, W, H);

  // 1. Background and glow.
  const bg = ctx.createLinearGradient(0, 0, W, H);
  bg.addColorStop(0, shade(c[3], 0.18));
  bg.addColorStop(0.46, c[3]);
  bg.addColorStop(1, shade(c[1], -0.46));
  ctx.fillStyle = bg;
  ctx.fillRect(0, 0, W, H);
  const g = settings.glow / 100;
  glowBlob(ctx, 0.14 * W, 0.12 * H, 0.5 * W, c[0], 0.25 * g, W, H);
  glowBlob(ctx, 0.88 * W, 0.22 * H, 0.42 * W, c[1], 0.28 * g, W, H);
  glowBlob(ctx, 0.72 * W, 0.88 * H, 0.48 * W, c[2], 0.22 * g, W, H);

  // 2. The design's decoration.
  ctx.save();
  (DECORATIONS[settings.preset] ?? DECORATIONS.aurora)(ctx, c, W, H);
  ctx.restore();

  // 3. Texture.
  if (settings.texture > 0) {
    // One path for the specks: a single fill instead of 1400.
    ctx.fillStyle = white(settings.texture / 1000);
    ctx.beginPath();
    for (let k = 0; k < 1400; k++) ctx.rect(noise(k, 3) * W, noise(k, 5) * H, 1.4, 1.4);
    ctx.fill();
  }

  // 4. Plate.
  const f = Math.max(54, 0.07 * M);
  const T = 0.2 * H;
  const P = settings.format === "landscape" ? 0.58 * H : 0.54 * H;
  if (settings.softGlass) {
    const glass = ctx.createLinearGradient(f, T, W - f, T + P);
    glass.addColorStop(0, white(0.16));
    glass.addColorStop(0.45, white(0.055));
    glass.addColorStop(1, white(0.09));
    roundedRect(ctx, f, T - 38, W - 2 * f, P + 76, 54);
    ctx.fillStyle = glass;
    ctx.fill();
    ctx.strokeStyle = white(0.2);
    ctx.lineWidth = 2;
    ctx.stroke();
  }

  // 5. Badge.
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.font = font(900, Math.max(26, 0.038 * M));
  ctx.fillStyle = isChampionCard(items) ? GOLD : c[0];
  spacedText(ctx, scene.badge, W / 2, T + 30, 8);

  // 6. Names.
  const L = W - 2 * f - 70;
  const names = joinNames(items);
  const measureAt = (weight: number) => (text: string, size: number) => {
    ctx.font = font(weight, size);
    return ctx.measureText(text).width;
  };
  const fitted = fitNames(names, 0.13 * M, L, items.length > 1 ? 3 : 2, measureAt(900));
  const lineHeight = 1.02 * fitted.size;
  const firstY = T + 0.36 * P - ((fitted.lines.length - 1) * lineHeight) / 2;
  ctx.save();
  ctx.font = font(900, fitted.size);
  ctx.fillStyle = "#FFFFFF";
  ctx.shadowColor = alpha(c[1], 0.35);
  ctx.shadowBlur = 34 * scale;
  fitted.lines.forEach((text, n) => {
    ctx.direction = textDirection(text);
    ctx.fillText(text, W / 2, firstY + n * lineHeight);
  });
  ctx.restore();

  // 7. Wheel titles.
  const titles = settings.showWheel ? joinTitles(items) : "";
  if (titles !== "") {
    const size = Math.max(28, 0.042 * M);
    const lines = breakLines(titles, size, L, 2, measureAt(800));
    ctx.font = font(800, size);
    ctx.fillStyle = "rgba(226, 232, 240, 0.78)";
    const top = firstY + fitted.lines.length * lineHeight + 48;
    lines.forEach((text, n) => {
      ctx.direction = textDirection(text);
      ctx.fillText(text, W / 2, top + 44 * n);
    });
  }
  ctx.direction = "ltr";

  // 8. Chips.
  const chips = settings.showDetails
    ? [scene.picked, scene.date, scene.paletteName]
    : [scene.paletteName];
  ctx.font = font(800, 26);
  const widths = chips.map((text) => Math.max(116, ctx.measureText(text).width + 46));
  const row = widths.reduce((a, b) => a + b, 0) + 14 * (chips.length - 1);
  const chipTop = T + P - 24 - 27;
  let x = (W - row) / 2;
  ctx.lineWidth = 1.5;
  ctx.textBaseline = "alphabetic";
  chips.forEach((text, i) => {
    const w = widths[i]!;
    roundedRect(ctx, x, chipTop, w, 54, 27);
    ctx.fillStyle = i === 0 ? alpha(c[0], 0.2) : white(0.09);
    ctx.fill();
    ctx.strokeStyle = i === 0 ? alpha(c[2], 0.35) : white(0.16);
    ctx.stroke();
    ctx.fillStyle = "rgba(248, 250, 252, 0.86)";
    ctx.fillText(text, x + w / 2, chipTop + 36);
    x += w + 14;
  });

  // 9. Footer.
  if (settings.showFooter) {
    ctx.font = font(900, Math.max(24, 0.034 * M));
    ctx.textBaseline = "middle";
    ctx.fillStyle = "rgba(203, 213, 225, 0.72)";
    ctx.fillText(scene.footer, W / 2, H - 0.7 * f);
  }
  ctx.restore();
}
