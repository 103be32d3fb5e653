import { UserRound } from "lucide-react";
import { localiseLink, useI18n, useNavigation } from "../../base";
import { railClick } from "./railClick";
import { isSupabaseConfigured, useSession } from "../../accounts";

/** The rail's way to the account: sign-in when signed out, the profile form when signed in. */
export function AccountRailLink({ current }: { readonly current: boolean }) {
  const { t } = useI18n();
  const locked = useNavigation((state) => state.navLocked);
  const user = useSession((state) => state.user);
  const avatar = useSession((state) => state.profile?.avatar_url ?? null);
  if (!isSupabaseConfigured()) return null;
  const target = user ? "/profile/edit" : "/login";
  return (
    <a
      className="rail-button rail-account"
      href={localiseLink(target)}
      aria-current={current ? "page" : undefined}
      aria-disabled={locked && !current ? true : undefined}
      data-testid="rail-account"
      onClick={(event) => railClick(event, target, locked || current)}
    >
      {avatar ? (
        <img className="rail-avatar" src={avatar} alt="" width={24} height={24} />
      ) : (
        <UserRound aria-hidden="true" size={22} />
      )}
      <span>{user ? t("menu.account") : t("common.signIn")}</span>
    </a>
  );
}
