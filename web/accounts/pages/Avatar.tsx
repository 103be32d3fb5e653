import { UserRound } from "lucide-react";
import { useI18n } from "../../base";

/** The profile photo, or a neutral placeholder without one. */
export function Avatar({
  url,
  size = 72,
}: {
  readonly url: string | null;
  readonly size?: number;
}) {
  const { t } = useI18n();
  return url ? (
    <img
      className="account-avatar"
      src={url}
      alt={t("profile.photo")}
      width={size}
      height={size}
      data-testid="account-avatar"
    />
  ) : (
    <span
      className="account-avatar account-avatar-empty"
      style={{ width: size, height: size }}
      aria-hidden="true"
    >
      <UserRound size={Math.round(size / 2)} />
    </span>
  );
}
