import { getBackendClient } from "../backend/client";
import { AccountError } from "../errors";
import { avatarJpeg } from "./avatarImage";

/**
 * Stores the photo at "<user id>/avatar.jpg" in `avatars`, replacing the previous one, and
 * returns its public address with "?v=<upload time>" so no cache serves the old photo.
 */
export async function uploadAvatar(userId: string, file: Blob, now = Date.now): Promise<string> {
  const jpeg = await avatarJpeg(file);
  const client = await getBackendClient();
  if (!client) throw new AccountError("profile.notConfigured");
  const path = `${userId}/avatar.jpg`;
  const bucket = client.storage.from("avatars");
  const { error } = await bucket.upload(path, jpeg, {
    upsert: true,
    cacheControl: "3600",
    contentType: "image/jpeg",
  });
  if (error) throw error;
  return `${bucket.getPublicUrl(path).data.publicUrl}?v=${now()}`;
}
