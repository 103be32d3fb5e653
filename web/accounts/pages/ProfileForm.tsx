import { useEffect, useRef, useState, type FormEvent } from "react";
import { navigate, useI18n, followInApp, localiseLink } from "../../base";
import { Dialog, FileButton, showToast } from "../../ui";
import { AccountError } from "../errors";
import { changeEmail, deleteAccount, signOut } from "../operations/accountOperations";
import { authErrorText } from "../operations/errorText";
import { uploadAvatar } from "../profile/avatar";
import { createOrUpdateProfile, type Profile, type ProfileFields } from "../profile/profiles";
import { registerDeleteDialogOpener } from "../session/deleteDialogOpener";
import { useSession } from "../session/sessionStore";
import { Avatar } from "./Avatar";
import { Field } from "./Field";
import { FormLines } from "./FormLines";
import { useFormState } from "./useFormState";

const PHOTO_TYPES = "image/png,image/jpeg,image/webp";

/** The signed-in user's profile: names, bio, photo, e-mail, sign-out and account deletion. */
export function ProfileForm() {
  const { t } = useI18n();
  const user = useSession((state) => state.user);
  const profile = useSession((state) => state.profile);
  if (!user) {
    return (
      <div className="account-not-signed-in">
        <p>{t("auth.notSignedIn")}</p>
        <a
          className="button button-primary"
          href={localiseLink("/login")}
          onClick={(event) => followInApp(event, "/login")}
        >
          {t("common.signIn")}
        </a>
      </div>
    );
  }
  return (
    <SignedInProfileForm key={user.id} userId={user.id} email={user.email} profile={profile} />
  );
}

interface SignedInProps {
  readonly userId: string;
  readonly email: string | null;
  readonly profile: Profile | null;
}

function SignedInProfileForm({ userId, email, profile }: SignedInProps) {
  const { t } = useI18n();
  const setProfile = useSession((state) => state.setProfile);
  const form = useFormState();
  const photo = useFormState();
  const mail = useFormState();
  const [username, setUsername] = useState(profile?.username ?? "");
  const [displayName, setDisplayName] = useState(profile?.display_name ?? "");
  const [bio, setBio] = useState(profile?.bio ?? "");
  const [avatarUrl, setAvatarUrl] = useState<string | null>(profile?.avatar_url ?? null);
  const [newEmail, setNewEmail] = useState("");
  const [signingOut, setSigningOut] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const loadedFor = useRef(profile?.id);

  // The profile may arrive after the form opened: fill the fields once it does.
  useEffect(() => {
    if (!profile || loadedFor.current === profile.id) return;
    loadedFor.current = profile.id;
    setUsername(profile.username ?? "");
    setDisplayName(profile.display_name ?? "");
    setBio(profile.bio ?? "");
    setAvatarUrl(profile.avatar_url);
  }, [profile]);

  useEffect(() => registerDeleteDialogOpener(() => setDeleteOpen(true)), []);

  const saveProfile = async (fields: ProfileFields) => {
    const saved = await createOrUpdateProfile(userId, fields);
    setProfile(saved);
    return saved;
  };

  const usernameError = (error: unknown) =>
    (error as { code?: unknown }).code === "23505" ? new AccountError("auth.usernameTaken") : error;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (form.busy) return;
    void form.run(async () => {
      try {
        await saveProfile({ username, display_name: displayName, avatar_url: avatarUrl, bio });
      } catch (error) {
        throw usernameError(error);
      }
      form.setStatus(t("auth.profileSaved"));
    });
  };

  /** A photo change keeps the other fields, falling back to the stored values for empty ones. */
  const photoFields = (url: string | null): ProfileFields => ({
    username: username.trim() || profile?.username || null,
    display_name: displayName.trim() || profile?.display_name || null,
    bio: bio.trim() || profile?.bio || null,
    avatar_url: url,
  });

  const upload = (file: File) => {
    if (photo.busy) return;
    void photo.run(async () => {
      let url: string;
      try {
        url = await uploadAvatar(userId, file);
      } catch (error) {
        throw error instanceof Error && error.message
          ? error
          : new Error(t("auth.photoUploadFail"));
      }
      setAvatarUrl(url);
      try {
        await saveProfile(photoFields(url));
        photo.setStatus(t("auth.photoUpdated"));
      } catch {
        photo.setStatus(t("auth.photoUploaded"));
      }
    });
  };

  const removePhoto = () => {
    if (photo.busy) return;
    void photo.run(async () => {
      setAvatarUrl(null);
      try {
        await saveProfile(photoFields(null));
        photo.setStatus(t("auth.photoRemoved"));
      } catch {
        photo.setStatus(t("auth.photoCleared"));
      }
    });
  };

  const sendEmailChange = (event: FormEvent) => {
    event.preventDefault();
    if (mail.busy) return;
    void mail.run(async () => {
      const next = newEmail.trim();
      if (next === "" || next.toLowerCase() === (email ?? "").toLowerCase()) {
        throw new AccountError("auth.enterDifferentEmail");
      }
      await changeEmail(next);
      mail.setStatus(t("auth.emailChangeSent"));
    });
  };

  const doSignOut = async () => {
    if (signingOut) return;
    setSigningOut(true);
    try {
      await signOut();
      showToast(t("auth.signedOut"), "success");
      navigate("/");
    } catch {
      showToast(t("auth.couldNotSignOut"), "error");
    } finally {
      setSigningOut(false);
    }
  };

  return (
    <div className="account-profile" data-testid="profile-form">
      <form className="account-form" onSubmit={submit} noValidate>
        <div className="account-photo">
          <Avatar url={avatarUrl} size={96} />
          <div className="account-photo-actions">
            <span className="account-label">{t("profile.photo")}</span>
            <FileButton
              accept={PHOTO_TYPES}
              className="button"
              disabled={photo.busy}
              onFile={upload}
              testId="avatar-input"
            >
              {photo.busy
                ? t("auth.uploading")
                : avatarUrl
                  ? t("auth.changePhoto")
                  : t("auth.uploadPhoto")}
            </FileButton>
            {avatarUrl && (
              <button type="button" className="button" onClick={removePhoto} disabled={photo.busy}>
                {t("common.remove")}
              </button>
            )}
          </div>
        </div>
        <FormLines alert={photo.alert} status={photo.status} />
        <Field
          label={t("auth.username")}
          autoComplete="username"
          autoCapitalize="none"
          spellCheck={false}
          value={username}
          onValue={setUsername}
        />
        <Field
          label={t("auth.displayName")}
          autoComplete="nickname"
          value={displayName}
          onValue={setDisplayName}
        />
        <BioField label={t("profile.bio")} value={bio} onValue={setBio} />
        <button type="submit" className="button button-primary" disabled={form.busy}>
          {form.busy ? t("auth.working") : t("auth.saveProfile")}
        </button>
        <FormLines alert={form.alert} status={form.status} />
      </form>

      <form className="account-form account-section" onSubmit={sendEmailChange} noValidate>
        <p className="account-current-email">{email}</p>
        <Field
          label={t("auth.email")}
          type="email"
          autoComplete="email"
          placeholder="name@example.com"
          value={newEmail}
          onValue={setNewEmail}
        />
        <button type="submit" className="button" disabled={mail.busy}>
          {mail.busy ? t("auth.working") : t("auth.sendConfirmation")}
        </button>
        <FormLines alert={mail.alert} status={mail.status} />
      </form>

      <div className="account-section account-actions">
        <button
          type="button"
          className="button"
          onClick={() => void doSignOut()}
          disabled={signingOut}
        >
          {signingOut ? t("auth.signingOut") : t("common.signOut")}
        </button>
      </div>

      <div className="account-section account-danger">
        <button type="button" className="button account-delete" onClick={() => setDeleteOpen(true)}>
          {t("profile.deleteAccount")}
        </button>
        <p className="account-hint">{t("auth.deleteAccountHint")}</p>
      </div>
      <DeleteAccountDialog open={deleteOpen} onClose={() => setDeleteOpen(false)} />
    </div>
  );
}

function BioField(props: { label: string; value: string; onValue: (value: string) => void }) {
  return (
    <div className="account-field">
      <label>
        {props.label}
        <textarea
          className="account-input"
          rows={3}
          maxLength={500}
          value={props.value}
          onChange={(event) => props.onValue(event.target.value)}
        />
      </label>
    </div>
  );
}

function DeleteAccountDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { t } = useI18n();
  const [busy, setBusy] = useState(false);
  const [alert, setAlert] = useState("");
  const close = () => {
    // Deleting cannot be interrupted by closing the dialog.
    if (!busy) {
      setAlert("");
      onClose();
    }
  };
  const confirm = async () => {
    if (busy) return;
    setBusy(true);
    setAlert("");
    try {
      await deleteAccount();
      onClose();
      showToast(t("auth.accountDeleted"), "success");
      navigate("/");
    } catch (error) {
      setAlert(authErrorText(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog
      open={open}
      onClose={close}
      title={t("auth.deleteAccountTitle")}
      closeLabel={t("common.close")}
    >
      <div className="account-dialog" data-testid="delete-account-dialog">
        <p>{t("auth.deleteAccountBody")}</p>
        <p>{t("auth.deleteAccountLocal")}</p>
        <p className="account-alert" role="alert">
          {alert}
        </p>
        <div className="account-actions">
          <button type="button" className="button" onClick={close} disabled={busy} autoFocus>
            {t("common.cancel")}
          </button>
          <button
            type="button"
            className="button account-delete"
            onClick={() => void confirm()}
            disabled={busy}
          >
            {busy ? t("auth.deleting") : t("auth.deleteForever")}
          </button>
        </div>
      </div>
    </Dialog>
  );
}
