/** An import refused with a message of its own (a text key). */
export class SheetImportError extends Error {
  constructor(
    readonly messageKey: string,
    detail = messageKey,
  ) {
    super(detail);
    this.name = "SheetImportError";
  }
}
