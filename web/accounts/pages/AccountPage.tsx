import { useState, type FormEvent } from "react";
import { navigate, useI18n, followInApp, localiseLink } from "../../base";
import { BACKEND_SETTINGS, isGoogleAuthEnabled, isSupabaseConfigured } from "../backend/settings";
import { AccountError } from "../errors";
import {
  resetPassword,
  sendMagicLink,
  signInWithEmail,
  signInWithGoogle,
  signOut,
  signUpWithEmail,
  updatePassword,
} from "../operations/accountOperations";
import { checkUsernameAvailable, createOrUpdateProfile } from "../profile/profiles";
import { normalizeUsername } from "../profile/username";
import { useSession } from "../session/sessionStore";
import { Field } from "./Field";
import { BackToSignIn } from "./BackToSignIn";
import { FormLines } from "./FormLines";
import { accountHeadingKey, newPasswordProblem, signUpProblem } from "./formChecks";
import { Avatar } from "./Avatar";
import { ProfileForm } from "./ProfileForm";
import { useFormState } from "./useFormState";
import "./account.css";

export type AccountRoute = "login" | "register" | "forgot-password" | "profile-edit";

const LINKS: ReadonlyArray<readonly [AccountRoute, string, string]> = [
  ["login", "/login", "auth.signIn"],
  ["register", "/register", "auth.createAccount"],
  ["forgot-password", "/forgot-password", "auth.forgotPassword"],
];

function PageLink({ to, label }: { readonly to: string; readonly label: string }) {
  return (
    <a href={localiseLink(to)} onClick={(event) => followInApp(event, to)}>
      {label}
    </a>
  );
}

/** Sign-in, sign-up, password reset and the profile form, one page by route. */
export function AccountPage({ route }: { readonly route: AccountRoute }) {
  const { t } = useI18n();
  const user = useSession((state) => state.user);
  const status = useSession((state) => state.status);
  const recovery = useSession((state) => state.recovery);
  const profile = useSession((state) => state.profile);
  const clearRecovery = useSession((state) => state.clearRecovery);
  const cloudOn = BACKEND_SETTINGS.cloudOn;
  const configured = isSupabaseConfigured();
  const form = useFormState();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [confirm, setConfirm] = useState("");
  const [username, setUsername] = useState("");
  const [displayName, setDisplayName] = useState("");
  const [googleBusy, setGoogleBusy] = useState(false);
  const [signingOut, setSigningOut] = useState(false);

  const loading = status !== "ready" && configured && cloudOn;
  const signedIn = user !== null;
  const heading = t(accountHeadingKey(route, signedIn, recovery));
  const settingPassword = recovery && route === "profile-edit";

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (form.busy) return;
    void form.run(async () => {
      if (!cloudOn) throw new AccountError("auth.cloudOff");
      if (!configured) throw new AccountError("auth.notAvailable");
      if (settingPassword) {
        const problem = newPasswordProblem(password, confirm);
        if (problem) throw new AccountError(problem);
        await updatePassword(password);
        form.setStatus(t("auth.passwordUpdated"));
        clearRecovery();
        navigate("/profile");
        return;
      }
      if (route === "forgot-password") {
        await resetPassword(email);
        form.setStatus(t("auth.resetEmailSent"));
        return;
      }
      if (route === "register") {
        const problem = signUpProblem({ username, password, confirm });
        if (problem) throw new AccountError(problem);
        const name = normalizeUsername(username);
        if (!(await checkUsernameAvailable(name))) throw new AccountError("auth.usernameTaken");
        const result = await signUpWithEmail(email, password, {
          username: name,
          display_name: displayName.trim(),
        });
        if (result.session && result.userId) {
          const profile = await createOrUpdateProfile(result.userId, {
            username: name,
            display_name: displayName,
          });
          useSession.getState().setProfile(profile);
          form.setStatus(t("auth.accountCreated"));
          navigate("/library");
        } else {
          form.setStatus(t("auth.accountCreatedConfirm"));
        }
        return;
      }
      await signInWithEmail(email, password);
      form.setStatus(t("auth.signedInOk"));
      navigate("/library");
    });
  };

  const magicLink = () => {
    if (form.busy) return;
    void form.run(async () => {
      if (!cloudOn) throw new AccountError("auth.cloudOff");
      if (!configured) throw new AccountError("auth.notAvailable");
      if (email.trim() === "") throw new AccountError("auth.enterEmailFirst");
      await sendMagicLink(email.trim());
      form.setStatus(t("auth.magicLinkSent"));
    });
  };

  const google = () => {
    if (googleBusy) return;
    setGoogleBusy(true);
    void form
      .run(async () => {
        await signInWithGoogle();
      })
      // On success the page leaves for Google; the flag only matters when it did not.
      .finally(() => setGoogleBusy(false));
  };

  const signOutAndSwitch = () => {
    if (signingOut) return;
    setSigningOut(true);
    void form
      .run(async () => {
        await signOut();
        form.setStatus(t("auth.signedOutSwitch"));
      })
      .finally(() => setSigningOut(false));
  };

  const submitLabel = form.busy
    ? t("auth.working")
    : settingPassword
      ? t("auth.setNewPassword")
      : route === "forgot-password"
        ? t("auth.sendResetEmail")
        : route === "register"
          ? t("auth.createAccount")
          : t("auth.signIn");

  const body = () => {
    if (!cloudOn) return <p className="account-notice">{t("auth.cloudOff")}</p>;
    if (loading) {
      return (
        <p className="account-loading" aria-busy="true">
          {t("common.loading")}
        </p>
      );
    }
    if (route === "profile-edit" && !settingPassword) return <ProfileForm />;
    if (signedIn && !settingPassword) {
      return (
        <div className="account-signed-in" data-testid="account-signed-in">
          <Avatar url={profile?.avatar_url ?? null} />
          <p className="account-email">{user.email}</p>
          <div className="account-actions">
            <a
              className="button"
              href={localiseLink("/library")}
              onClick={(event) => followInApp(event, "/library")}
            >
              {t("auth.openLibrary")}
            </a>
            <button
              type="button"
              className="button"
              onClick={signOutAndSwitch}
              disabled={signingOut}
            >
              {signingOut ? t("auth.signingOut") : t("auth.signOutSwitch")}
            </button>
          </div>
          <FormLines alert={form.alert} status={form.status} />
        </div>
      );
    }
    const offersGoogle =
      !settingPassword && (route === "login" || route === "register") && isGoogleAuthEnabled();
    return (
      <>
        {offersGoogle && (
          <>
            <button
              type="button"
              className="button account-google"
              onClick={google}
              disabled={googleBusy}
            >
              {googleBusy
                ? t("auth.openingGoogle")
                : route === "register"
                  ? t("auth.signUpGoogle")
                  : t("auth.continueGoogle")}
            </button>
            <p className="account-separator">
              <span>{t("auth.orUseEmail")}</span>
            </p>
          </>
        )}
        <form className="account-form" onSubmit={submit} noValidate>
          {!settingPassword && (
            <Field
              label={t("auth.email")}
              type="email"
              autoComplete="email"
              value={email}
              onValue={setEmail}
              required
            />
          )}
          {(route === "login" || route === "register" || settingPassword) && (
            <Field
              label={settingPassword ? t("auth.newPassword") : t("auth.password")}
              type="password"
              autoComplete={
                route === "login" && !settingPassword ? "current-password" : "new-password"
              }
              value={password}
              onValue={setPassword}
              required
            />
          )}
          {(route === "register" || settingPassword) && (
            <Field
              label={t("auth.confirmPassword")}
              type="password"
              autoComplete="new-password"
              value={confirm}
              onValue={setConfirm}
              required
            />
          )}
          {route === "register" && !settingPassword && (
            <>
              <Field
                label={t("auth.username")}
                autoComplete="username"
                autoCapitalize="none"
                spellCheck={false}
                value={username}
                onValue={setUsername}
                required
              />
              <Field
                label={t("auth.displayName")}
                autoComplete="nickname"
                value={displayName}
                onValue={setDisplayName}
              />
            </>
          )}
          <button type="submit" className="button button-primary" disabled={form.busy}>
            {submitLabel}
          </button>
          {route === "login" && !settingPassword && (
            <button type="button" className="button" onClick={magicLink} disabled={form.busy}>
              {t("auth.magicLink")}
            </button>
          )}
          <FormLines alert={form.alert} status={form.status} />
        </form>
        <nav className="account-links">
          {settingPassword ? (
            <BackToSignIn />
          ) : (
            LINKS.filter(([key]) => key !== route).map(([key, to, label]) => (
              <PageLink key={key} to={to} label={t(label)} />
            ))
          )}
        </nav>
      </>
    );
  };

  return (
    <section className="account-page" data-testid="account-page">
      <div className="account-card">
        <h1>{heading}</h1>
        {cloudOn && <p className="account-blurb">{t("auth.accountsBlurb")}</p>}
        {cloudOn && !configured && <p className="account-notice">{t("auth.onlineDisabled")}</p>}
        {body()}
      </div>
    </section>
  );
}
