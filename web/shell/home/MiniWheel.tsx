import { BRAND_COLOURS } from "./recentWork";

interface MiniWheelProps {
  readonly texts: readonly string[];
  readonly colors?: readonly (string | undefined)[];
  readonly size: number;
  /** Label on the hub (the stage wheel's "SPIN"); none on thumbnails. */
  readonly hubLabel?: string;
  readonly labels?: boolean;
}

const clip = (text: string) => (text.length > 14 ? `${text.slice(0, 13)}…` : text);

/** A still wheel of equal slices, drawn as SVG so the home page needs no canvas or studio code. */
export function MiniWheel({ texts, colors = [], size, hubLabel, labels = false }: MiniWheelProps) {
  const n = Math.max(1, texts.length);
  const r = 100;
  const slices = texts.map((text, i) => {
    const a0 = (i / n) * 2 * Math.PI - Math.PI / 2;
    const a1 = ((i + 1) / n) * 2 * Math.PI - Math.PI / 2;
    const mid = (a0 + a1) / 2;
    const point = (a: number) => `${(r * Math.cos(a)).toFixed(2)} ${(r * Math.sin(a)).toFixed(2)}`;
    const fill = colors[i] ?? BRAND_COLOURS[i % BRAND_COLOURS.length];
    const path =
      n === 1
        ? `M0 -${r}A${r} ${r} 0 1 1 -0.01 -${r}Z`
        : `M0 0L${point(a0)}A${r} ${r} 0 ${a1 - a0 > Math.PI ? 1 : 0} 1 ${point(a1)}Z`;
    return { key: i, path, fill, mid, text };
  });
  return (
    <svg
      className="mini-wheel"
      viewBox="-104 -104 208 208"
      width={size}
      height={size}
      aria-hidden="true"
    >
      <circle r="103" className="mini-wheel-rim" />
      {slices.map((slice) => (
        <path key={slice.key} d={slice.path} fill={slice.fill} />
      ))}
      {labels &&
        n <= 16 &&
        slices.map((slice) => (
          <text
            key={`t${slice.key}`}
            // Labels on the left half are turned over so they never read upside down.
            transform={
              Math.cos(slice.mid) < 0
                ? `rotate(${(slice.mid * 180) / Math.PI}) translate(${r * 0.9} 0) rotate(180)`
                : `rotate(${(slice.mid * 180) / Math.PI}) translate(${r * 0.9} 0)`
            }
            textAnchor={Math.cos(slice.mid) < 0 ? "start" : "end"}
            dominantBaseline="middle"
            className="mini-wheel-label"
          >
            {clip(slice.text)}
          </text>
        ))}
      <circle r={hubLabel ? 24 : 12} className="mini-wheel-hub" />
      {hubLabel && (
        <text textAnchor="middle" dominantBaseline="central" className="mini-wheel-hub-label">
          {hubLabel}
        </text>
      )}
    </svg>
  );
}
