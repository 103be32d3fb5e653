import { t } from "../base";

/** A failure of an account or profile operation, its text already in the user's language. */
export class AccountError extends Error {
  readonly code: string;
  constructor(code: string, message?: string) {
    super(message ?? t(code));
    this.name = "AccountError";
    this.code = code;
  }
}
