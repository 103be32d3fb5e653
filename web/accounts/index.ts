// Accounts: the backend client every online feature shares, the session, sign-in and profiles.
export { getBackendClient, peekBackendClient } from "./backend/client";
export {
  BACKEND_SETTINGS,
  authRedirectTo,
  isCloudOn,
  isGoogleAuthEnabled,
  isSupabaseConfigured,
} from "./backend/settings";
export { CLOUD_OFF_MESSAGE, cloudSwitchFetch, refusedWhileCloudOff } from "./backend/cloudSwitch";
export { AccountError } from "./errors";
export {
  getSessionSnapshot,
  onSessionChange,
  refreshSessionUser,
  startSession,
  useSession,
  type SessionSnapshot,
  type SessionState,
  type SessionStatus,
} from "./session/sessionStore";
export { isVerified, type AccountState, type SessionUser } from "./session/sessionUser";
export { registerBeforeSignOut } from "./session/beforeSignOut";
export { routeNeedsSession, trackSession } from "./session/tracking";
export {
  changeEmail,
  deleteAccount,
  resetPassword,
  sendMagicLink,
  signInWithEmail,
  signInWithGoogle,
  signOut,
  signUpWithEmail,
  updatePassword,
} from "./operations/accountOperations";
export { authErrorText } from "./operations/errorText";
export {
  checkUsernameAvailable,
  createOrUpdateProfile,
  getProfile,
  getProfileByUsername,
  type Profile,
} from "./profile/profiles";
export { normalizeUsername, validateUsername } from "./profile/username";
export { uploadAvatar } from "./profile/avatar";
export { openDeleteAccountDialog } from "./session/deleteDialogOpener";
export type { AccountRoute } from "./pages/AccountPage";
export { LazyAccountPage, LazyCallbackPage } from "./pages/lazyPages";
