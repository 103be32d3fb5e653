import { useEffect, useState, type FormEvent } from "react";
import { LoaderCircle } from "lucide-react";
import { navigate, useI18n, followInApp, localiseLink } from "../../base";
import { AccountError } from "../errors";
import { updatePassword } from "../operations/accountOperations";
import { startCallbackParams } from "../session/callbackParams";
import { useSession } from "../session/sessionStore";
import { callbackMode, linkProblemKey } from "./callbackMode";
import { Field } from "./Field";
import { BackToSignIn } from "./BackToSignIn";
import { FormLines } from "./FormLines";
import { newPasswordProblem } from "./formChecks";
import { useFormState } from "./useFormState";
import "./account.css";

const FINISHING_MS = 3500;
const REDIRECT_MS = 1100;

function LinkButton({
  to,
  label,
  primary = false,
}: {
  readonly to: string;
  readonly label: string;
  readonly primary?: boolean;
}) {
  return (
    <a
      className={`button ${primary ? "button-primary" : ""}`}
      href={localiseLink(to)}
      onClick={(event) => followInApp(event, to)}
    >
      {label}
    </a>
  );
}

/** Where e-mailed and Google links land: finishes the sign-in, or sets a new password. */
export function CallbackPage() {
  const { t } = useI18n();
  const params = startCallbackParams();
  const recovery = useSession((state) => state.recovery);
  const mode = callbackMode(params, recovery);
  return (
    <section className="account-page" data-testid="callback-page" data-mode={mode}>
      <div className="account-card">
        <a className="account-back" href={localiseLink("/")} onClick={(e) => followInApp(e, "/")}>
          Turnaki
        </a>
        {mode === "error" && (
          <>
            <h1>{t("auth.linkProblem")}</h1>
            <p className="account-blurb">{t(linkProblemKey(params))}</p>
            <div className="account-actions">
              <LinkButton to="/forgot-password" label={t("auth.resetPassword")} />
              <LinkButton to="/login" label={t("common.signIn")} primary />
            </div>
          </>
        )}
        {mode === "set-password" && <SetPassword invite={params.type === "invite"} />}
        {mode === "reauth" && (
          <>
            <h1>{t("auth.identityConfirmed")}</h1>
            <p className="account-blurb">{t("auth.identityConfirmedBody")}</p>
            <LinkButton to="/profile/edit" label={t("auth.goToProfile")} primary />
          </>
        )}
        {(mode === "signed-in" || mode === "email-changed") && (
          <SignedIn emailChanged={mode === "email-changed"} />
        )}
      </div>
    </section>
  );
}

function SignedIn({ emailChanged }: { readonly emailChanged: boolean }) {
  const { t } = useI18n();
  const user = useSession((state) => state.user);
  const [waited, setWaited] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setWaited(true), FINISHING_MS);
    return () => clearTimeout(timer);
  }, []);
  const heading = emailChanged
    ? t("auth.emailUpdated")
    : user
      ? t("auth.youAreSignedIn")
      : t("auth.confirming");
  const body = emailChanged
    ? t("auth.emailUpdatedBody")
    : user
      ? t("auth.emailConfirmedBody")
      : waited
        ? t("auth.emailConfirmedSignIn")
        : t("auth.finishingUp");
  const waiting = !user && !waited;
  return (
    <>
      <h1>{heading}</h1>
      <p className="account-blurb">{body}</p>
      {waiting ? (
        <LoaderCircle className="account-spinner" aria-label={t("common.loading")} size={28} />
      ) : user ? (
        <LinkButton to="/library" label={t("auth.goToLibrary")} primary />
      ) : (
        <LinkButton to="/login" label={t("common.signIn")} primary />
      )}
    </>
  );
}

function SetPassword({ invite }: { readonly invite: boolean }) {
  const { t } = useI18n();
  const clearRecovery = useSession((state) => state.clearRecovery);
  const form = useFormState();
  const [password, setPassword] = useState("");
  const [confirm, setConfirm] = useState("");
  const [done, setDone] = useState(false);

  // Recovery mode ends as the page moves on: ending it earlier would swap this form away (on a
  // tool route) before the success line is read and the move to the library is made.
  useEffect(() => {
    if (!done) return;
    const timer = setTimeout(() => {
      clearRecovery();
      navigate("/library");
    }, REDIRECT_MS);
    return () => {
      clearTimeout(timer);
      clearRecovery();
    };
  }, [done, clearRecovery]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (form.busy || done) return;
    void form.run(async () => {
      const problem = newPasswordProblem(password, confirm);
      if (problem) throw new AccountError(problem);
      try {
        await updatePassword(password);
      } catch (error) {
        throw error instanceof Error && error.message
          ? error
          : new AccountError("auth.couldNotUpdatePassword");
      }
      form.setStatus(t("auth.passwordUpdatedRedirect"));
      setDone(true);
    });
  };

  return (
    <>
      <h1>{invite ? t("auth.setPassword") : t("auth.setNewPassword")}</h1>
      <p className="account-blurb">
        {invite ? t("auth.setPasswordInviteBody") : t("auth.setPasswordRecoveryBody")}
      </p>
      <form className="account-form" onSubmit={submit} noValidate>
        <Field
          label={t("auth.newPassword")}
          type="password"
          autoComplete="new-password"
          value={password}
          onValue={setPassword}
        />
        <Field
          label={t("auth.confirmPassword")}
          type="password"
          autoComplete="new-password"
          value={confirm}
          onValue={setConfirm}
        />
        <button type="submit" className="button button-primary" disabled={form.busy || done}>
          {form.busy ? t("auth.saving") : t("auth.saveNewPassword")}
        </button>
        <FormLines alert={form.alert} status={form.status} />
      </form>
      <nav className="account-links">
        <BackToSignIn />
      </nav>
    </>
  );
}
