export type BackgroundAssetErrorCode =
  "too-large" | "library-full" | "write-failed" | "read-failed" | "unavailable";

/** A failure of the device media store; `code` tells callers which message to show. */
export class BackgroundAssetError extends Error {
  override readonly name = "BackgroundAssetError";
  constructor(
    message: string,
    readonly code: BackgroundAssetErrorCode,
  ) {
    super(message);
  }
}
