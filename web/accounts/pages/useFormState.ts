import { useCallback, useState } from "react";
import { authErrorText } from "../operations/errorText";

/** A form's busy flag with its alert (errors) and status (successes) lines. */
export function useFormState() {
  const [busy, setBusy] = useState(false);
  const [alert, setAlert] = useState("");
  const [status, setStatus] = useState("");

  /** Clears both lines, runs the action, shows any error through the translation table. */
  const run = useCallback(async (action: () => Promise<void>) => {
    setAlert("");
    setStatus("");
    setBusy(true);
    try {
      await action();
    } catch (error) {
      setAlert(authErrorText(error));
    } finally {
      setBusy(false);
    }
  }, []);

  return { busy, alert, status, setAlert, setStatus, run };
}
