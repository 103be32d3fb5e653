/**
 * The shortest text that reads back as the same double: the form JavaScript's number-to-text
 * conversion gives (1, 2.5, 0.000001, 1e-7, 1e+21). Weights are hashed in this form, so an outside
 * verifier has to reproduce it digit for digit.
 */
export function numberText(value: number): string {
  return String(value);
}
