import type { ReactNode } from "react";

// Simplified 36 × 24 national flags for the language picker.
const W = 36;
const H = 24;

function hStripes(colours: readonly string[], weights?: readonly number[]): ReactNode {
  const w = weights ?? colours.map(() => 1);
  const total = w.reduce((a, b) => a + b, 0);
  let y = 0;
  return colours.map((fill, i) => {
    const h = (H * (w[i] ?? 1)) / total;
    const rect = <rect key={i} x={0} y={y} width={W} height={h + 0.01} fill={fill} />;
    y += h;
    return rect;
  });
}

function vStripes(colours: readonly string[]): ReactNode {
  const w = W / colours.length;
  return colours.map((fill, i) => (
    <rect key={i} x={i * w} y={0} width={w + 0.01} height={H} fill={fill} />
  ));
}

function nordic(field: string, cross: string, inner?: string): ReactNode {
  return (
    <>
      <rect width={W} height={H} fill={field} />
      <rect x={10} y={0} width={6} height={H} fill={cross} />
      <rect x={0} y={9} width={W} height={6} fill={cross} />
      {inner && (
        <>
          <rect x={11.5} y={0} width={3} height={H} fill={inner} />
          <rect x={0} y={10.5} width={W} height={3} fill={inner} />
        </>
      )}
    </>
  );
}

function star(cx: number, cy: number, r: number, fill: string, rotation = 0): ReactNode {
  const points: string[] = [];
  for (let i = 0; i < 10; i += 1) {
    const radius = i % 2 === 0 ? r : r * 0.4;
    const angle = ((-90 + rotation + i * 36) * Math.PI) / 180;
    points.push(
      `${(cx + radius * Math.cos(angle)).toFixed(2)},${(cy + radius * Math.sin(angle)).toFixed(2)}`,
    );
  }
  return <polygon key={`${cx},${cy}`} points={points.join(" ")} fill={fill} />;
}

const FLAGS: Readonly<Record<string, () => ReactNode>> = {
  GB: () => (
    <>
      <rect width={W} height={H} fill="#012169" />
      <path d="M0 0L36 24M36 0L0 24" stroke="#fff" strokeWidth={4.8} />
      <path d="M0 0L36 24M36 0L0 24" stroke="#C8102E" strokeWidth={1.6} />
      <path d="M18 0V24M0 12H36" stroke="#fff" strokeWidth={8} />
      <path d="M18 0V24M0 12H36" stroke="#C8102E" strokeWidth={4.8} />
    </>
  ),
  US: () => (
    <>
      {hStripes(Array.from({ length: 13 }, (_, i) => (i % 2 === 0 ? "#B22234" : "#fff")))}
      <rect width={14.4} height={12.9} fill="#3C3B6E" />
      {[2.4, 6.4, 10.4].flatMap((y) =>
        [2.4, 5.6, 8.8, 12].map((x) => (
          <circle key={`${x},${y}`} cx={x} cy={y} r={0.7} fill="#fff" />
        )),
      )}
    </>
  ),
  ES: () => hStripes(["#AA151B", "#F1BF00", "#AA151B"], [1, 2, 1]),
  FR: () => vStripes(["#002395", "#fff", "#ED2939"]),
  DE: () => hStripes(["#000", "#DD0000", "#FFCE00"]),
  IT: () => vStripes(["#009246", "#fff", "#CE2B37"]),
  BR: () => (
    <>
      <rect width={W} height={H} fill="#009C3B" />
      <polygon points="18,3 33,12 18,21 3,12" fill="#FFDF00" />
      <circle cx={18} cy={12} r={5.2} fill="#002776" />
    </>
  ),
  PT: () => (
    <>
      <rect width={W} height={H} fill="#FF0000" />
      <rect width={14.4} height={H} fill="#006600" />
      <circle cx={14.4} cy={12} r={5} fill="#FFCC00" />
      <circle cx={14.4} cy={12} r={3} fill="#FF0000" />
    </>
  ),
  CN: () => (
    <>
      <rect width={W} height={H} fill="#DE2910" />
      {star(6, 6, 3.6, "#FFDE00")}
      {star(12, 2.4, 1.2, "#FFDE00", 20)}
      {star(14.4, 4.8, 1.2, "#FFDE00", 40)}
      {star(14.4, 8.4, 1.2, "#FFDE00")}
      {star(12, 10.8, 1.2, "#FFDE00", 20)}
    </>
  ),
  JP: () => (
    <>
      <rect width={W} height={H} fill="#fff" />
      <circle cx={18} cy={12} r={7.2} fill="#BC002D" />
    </>
  ),
  KR: () => (
    <>
      <rect width={W} height={H} fill="#fff" />
      <path d="M12 12a6 6 0 0 1 12 0z" fill="#CD2E3A" />
      <path d="M12 12a6 6 0 0 0 12 0z" fill="#0047A0" />
      <path d="M5 5l4 3M27 16l4 3M5 19l4-3M27 8l4-3" stroke="#000" strokeWidth={1.6} />
    </>
  ),
  RU: () => hStripes(["#fff", "#0039A6", "#D52B1E"]),
  SA: () => (
    <>
      <rect width={W} height={H} fill="#006C35" />
      <path d="M9 10h18M10 12.5h16" stroke="#fff" strokeWidth={1.2} strokeDasharray="2 1" />
      <path d="M10 16h15l2-1" stroke="#fff" strokeWidth={1} fill="none" />
    </>
  ),
  IN: () => (
    <>
      {hStripes(["#FF9933", "#fff", "#138808"])}
      <circle cx={18} cy={12} r={3} fill="none" stroke="#000080" strokeWidth={0.8} />
    </>
  ),
  NL: () => hStripes(["#AE1C28", "#fff", "#21468B"]),
  PL: () => hStripes(["#fff", "#DC143C"]),
  TR: () => (
    <>
      <rect width={W} height={H} fill="#E30A17" />
      <circle cx={13} cy={12} r={6} fill="#fff" />
      <circle cx={14.5} cy={12} r={4.8} fill="#E30A17" />
      {star(21, 12, 2.8, "#fff", -18)}
    </>
  ),
  VN: () => (
    <>
      <rect width={W} height={H} fill="#DA251D" />
      {star(18, 12.5, 7, "#FFFF00")}
    </>
  ),
  TH: () => hStripes(["#A51931", "#F4F5F8", "#2D2A4A", "#F4F5F8", "#A51931"], [1, 1, 2, 1, 1]),
  ID: () => hStripes(["#FF0000", "#fff"]),
  SE: () => nordic("#006AA7", "#FECC00"),
  DK: () => nordic("#C8102E", "#fff"),
  NO: () => nordic("#BA0C2F", "#fff", "#00205B"),
  FI: () => nordic("#fff", "#002F6C"),
  CZ: () => (
    <>
      {hStripes(["#fff", "#D7141A"])}
      <polygon points="0,0 18,12 0,24" fill="#11457E" />
    </>
  ),
  UA: () => hStripes(["#0057B7", "#FFD700"]),
  RO: () => vStripes(["#002B7F", "#FCD116", "#CE1126"]),
  HU: () => hStripes(["#CD2A3E", "#fff", "#436F4D"]),
  GR: () => (
    <>
      {hStripes(Array.from({ length: 9 }, (_, i) => (i % 2 === 0 ? "#0D5EAF" : "#fff")))}
      <rect width={13.3} height={13.3} fill="#0D5EAF" />
      <path d="M6.65 0V13.3M0 6.65H13.3" stroke="#fff" strokeWidth={2.6} />
    </>
  ),
  IL: () => (
    <>
      <rect width={W} height={H} fill="#fff" />
      <rect y={2.4} width={W} height={3} fill="#0038B8" />
      <rect y={18.6} width={W} height={3} fill="#0038B8" />
      <path
        d="M18 7.2l4.2 7.2h-8.4zM18 16.8l-4.2-7.2h8.4z"
        fill="none"
        stroke="#0038B8"
        strokeWidth={1}
      />
    </>
  ),
};

/** The small flag of a catalogue language (its id's region), drawn as a vector image. */
export function Flag({
  localeId,
  className,
}: {
  readonly localeId: string;
  readonly className?: string;
}) {
  const region = localeId.split("-")[1] ?? "";
  const draw = FLAGS[region];
  return (
    <svg
      className={`flag ${className ?? ""}`}
      viewBox={`0 0 ${W} ${H}`}
      width={W}
      height={H}
      aria-hidden="true"
      focusable="false"
    >
      {draw ? draw() : <rect width={W} height={H} fill="#888" />}
    </svg>
  );
}
