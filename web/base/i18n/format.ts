type DateInput = Date | number | string;

function toDate(value: DateInput): Date | undefined {
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

// Style options cannot be mixed with component options: a caller asking for components wins.
function dateFormat(
  tag: string,
  styles: Intl.DateTimeFormatOptions,
  options?: Intl.DateTimeFormatOptions,
): Intl.DateTimeFormat {
  try {
    return new Intl.DateTimeFormat(tag, { ...styles, ...options });
  } catch (error) {
    if (!(error instanceof TypeError) || !options) throw error;
    return new Intl.DateTimeFormat(tag, options);
  }
}

export function formatDate(tag: string, value: DateInput, options?: Intl.DateTimeFormatOptions) {
  const date = toDate(value);
  return date ? dateFormat(tag, { dateStyle: "medium" }, options).format(date) : "";
}

export function formatDateTime(
  tag: string,
  value: DateInput,
  options?: Intl.DateTimeFormatOptions,
): string {
  const date = toDate(value);
  return date
    ? dateFormat(tag, { dateStyle: "medium", timeStyle: "short" }, options).format(date)
    : "";
}

export function formatNumber(tag: string, value: number, options?: Intl.NumberFormatOptions) {
  return new Intl.NumberFormat(tag, options).format(value);
}
