/** The Turnaki mark: a six-slice wheel with its pointer, drawn inline so it never needs a fetch. */
export function BrandMark({ size }: { readonly size: number }) {
  const colours = ["#7C5CFF", "#FF5C8A", "#FFB547", "#3DDC97", "#38BDF8", "#A78BFA"];
  const slices = colours.map((fill, i) => {
    const a0 = ((i * 60 - 90) * Math.PI) / 180;
    const a1 = (((i + 1) * 60 - 90) * Math.PI) / 180;
    const p = (a: number) =>
      `${(20 + 16 * Math.cos(a)).toFixed(2)} ${(21 + 16 * Math.sin(a)).toFixed(2)}`;
    return <path key={fill} d={`M20 21L${p(a0)}A16 16 0 0 1 ${p(a1)}Z`} fill={fill} />;
  });
  return (
    <svg className="brand-mark" viewBox="0 0 40 40" width={size} height={size} aria-hidden="true">
      {slices}
      <circle cx="20" cy="21" r="5" fill="#0B1020" stroke="#fff" strokeWidth="1.5" />
      <path d="M16.5 1.5h7L20 8z" fill="#fff" />
    </svg>
  );
}
