import type { SessionUser } from "./sessionUser";
import {
  checkUsernameAvailable,
  createOrUpdateProfile,
  getProfile,
  type Profile,
} from "../profile/profiles";
import { normalizeUsername, validateUsername } from "../profile/username";

/** The backend calls the arrival rule needs; the real ones by default. */
export interface ProfileCalls {
  getProfile(userId: string): Promise<Profile | null>;
  checkUsernameAvailable(name: string, ownId: string): Promise<boolean>;
  createOrUpdateProfile(
    userId: string,
    fields: { username: string | null; display_name: string | null },
  ): Promise<Profile>;
}

const realCalls: ProfileCalls = { getProfile, checkUsernameAvailable, createOrUpdateProfile };

/**
 * The user's profile when they arrive signed in. A sign-up that waited for its e-mail
 * confirmation has no profile yet: it is made now from what sign-up asked for, without the user
 * name when someone took that name in the meantime (they can pick another on the profile form).
 * A user who is not confirmed yet gets no row.
 */
export async function profileOnArrival(
  user: SessionUser,
  calls: ProfileCalls = realCalls,
): Promise<Profile | null> {
  const existing = await calls.getProfile(user.id);
  if (existing) return existing;
  if (user.emailConfirmedAt === null && !user.providers.includes("google")) return null;
  const { username, displayName } = user.metadata;
  if (username === undefined && displayName === undefined) return null;
  let name: string | null = null;
  if (username !== undefined && validateUsername(username)) {
    const wanted = normalizeUsername(username);
    name = (await calls.checkUsernameAvailable(wanted, user.id)) ? wanted : null;
  }
  try {
    return await calls.createOrUpdateProfile(user.id, {
      username: name,
      display_name: displayName ?? null,
    });
  } catch (error) {
    // Taken between the check and the write: keep the profile, drop the name.
    if (name !== null && (error as { code?: unknown }).code === "23505") {
      return calls.createOrUpdateProfile(user.id, {
        username: null,
        display_name: displayName ?? null,
      });
    }
    throw error;
  }
}
