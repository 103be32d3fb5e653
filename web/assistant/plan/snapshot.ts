// Capability snapshots: what the screen allows when a plan is made, compared with what it allows
// just before the plan runs, so a plan never runs against a world that changed under it.
import { capability } from "./registry";
import { isActionType, type ActionType, type Area } from "./steps";
import type { PlanStep } from "./plan";

export type Tier = "deterministic-parser" | "local-specialist" | "gemma";
export type LiveRole = "none" | "member" | "host";

/** The facts read from the screen when a snapshot is taken. */
export interface ScreenFacts {
  readonly currentRoute: string;
  readonly authenticated: boolean;
  readonly verified: boolean;
  readonly accountStateVersion: number;
  /** Selected item first, then library aliases, then owned share link aliases. */
  readonly safeOwnedItemAliases: readonly string[];
  readonly selectedItemAlias: string | null;
  readonly selectedItemExists: boolean;
  readonly selectedItemOwned: boolean;
  readonly role: LiveRole;
  readonly unsavedWorkFingerprint: string;
  readonly confirmationFingerprint: string | null;
  readonly availableControllerIds: readonly string[];
}

export interface CapabilitySnapshot extends ScreenFacts {
  readonly schemaVersion: "1";
  readonly currentArea: Area;
  readonly requestedActionTypes: readonly ActionType[];
  readonly tier: Tier;
  readonly exposedActionTypes: readonly ActionType[];
  readonly exposedCapabilityIds: readonly string[];
}

export type ReauthorizeCode =
  | "capability-not-exposed"
  | "authentication-changed"
  | "verification-changed"
  | "account-changed"
  | "selected-item-deleted"
  | "selected-item-changed"
  | "ownership-changed"
  | "host-role-changed"
  | "route-changed"
  | "controller-unavailable"
  | "capability-removed"
  | "stale-unsaved-state"
  | "stale-confirmation";

export class CapabilitySnapshotError extends Error {
  readonly code = "invalid-capability-snapshot-input";
  constructor(detail: string) {
    super(`invalid-capability-snapshot-input: ${detail}`);
    this.name = "CapabilitySnapshotError";
  }
}

const ROUTE = /^\/[A-Za-z0-9/_-]*$/;
const ALIAS = /^[a-z][a-z0-9_-]{0,63}$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const UNSAVED = /^[a-z0-9_-]{1,64}$/;

/** The area a path belongs to. */
export function areaOfRoute(route: string): Area {
  const path = route.toLowerCase();
  const first = path.split("/")[1] ?? "";
  if (first === "live" || path.includes("/live")) return "live";
  const byPath: Record<string, Area> = {
    wheelspin: "wheel",
    slots: "slots",
    spinsheet: "sheets",
    teams: "teams",
    templates: "templates",
    library: "library",
    profile: "profile",
    explore: "guides",
    shares: "shares",
  };
  return byPath[first] ?? "navigation";
}

function checkAlias(alias: string): void {
  if (UUID.test(alias))
    throw new CapabilitySnapshotError("Raw UUIDs are not valid Quillo aliases.");
  if (!ALIAS.test(alias)) throw new CapabilitySnapshotError(`alias ${JSON.stringify(alias)}`);
}

function offeredTo(type: ActionType, tier: Tier): boolean {
  const d = capability(type);
  return tier === "deterministic-parser"
    ? d.deterministicParserExposed
    : tier === "local-specialist"
      ? d.localSpecialistExposed
      : d.gemmaExposed;
}

/** Builds the snapshot for a request. Throws `CapabilitySnapshotError` on bad facts. */
export function takeCapabilitySnapshot(
  facts: ScreenFacts,
  tier: Tier,
  requestedTypes: readonly string[],
): CapabilitySnapshot {
  if (facts.currentRoute.length > 256 || !ROUTE.test(facts.currentRoute)) {
    throw new CapabilitySnapshotError("currentRoute");
  }
  if (facts.verified && !facts.authenticated) throw new CapabilitySnapshotError("verified");
  if (!Number.isInteger(facts.accountStateVersion) || facts.accountStateVersion < 0) {
    throw new CapabilitySnapshotError("accountStateVersion");
  }
  if (facts.safeOwnedItemAliases.length > 50) throw new CapabilitySnapshotError("too many aliases");
  facts.safeOwnedItemAliases.forEach(checkAlias);
  if (facts.selectedItemAlias !== null) checkAlias(facts.selectedItemAlias);
  if (!UNSAVED.test(facts.unsavedWorkFingerprint)) {
    throw new CapabilitySnapshotError("unsavedWorkFingerprint");
  }
  if (facts.availableControllerIds.length > 20) {
    throw new CapabilitySnapshotError("too many controllers");
  }
  if (!["none", "member", "host"].includes(facts.role)) throw new CapabilitySnapshotError("role");
  const requested: ActionType[] = [];
  for (const type of requestedTypes) {
    if (!isActionType(type)) throw new CapabilitySnapshotError(`unknown type ${type}`);
    if (!requested.includes(type)) requested.push(type);
  }
  const controllers = new Set(facts.availableControllerIds);
  const exposed = requested.filter((type) => {
    const d = capability(type);
    return (
      d.unsupportedReason === null &&
      offeredTo(type, tier) &&
      (!d.requiresAuthentication || facts.authenticated) &&
      (!d.requiresVerifiedAccount || facts.verified) &&
      (!d.requiresCurrentObject ||
        (facts.selectedItemAlias !== null && facts.selectedItemExists)) &&
      (!d.requiresOwnership || facts.safeOwnedItemAliases.length > 0) &&
      (!d.requiresHostRole || facts.role === "host") &&
      controllers.has(d.trustedControllerId)
    );
  });
  return {
    schemaVersion: "1",
    ...facts,
    currentArea: areaOfRoute(facts.currentRoute),
    requestedActionTypes: requested,
    tier,
    exposedActionTypes: exposed,
    exposedCapabilityIds: exposed.map((type) => capability(type).capabilityId),
  };
}

function stepFails(
  step: PlanStep,
  planned: CapabilitySnapshot,
  current: CapabilitySnapshot,
): ReauthorizeCode | null {
  const d = capability(step.type);
  if (!planned.exposedActionTypes.includes(step.type)) return "capability-not-exposed";
  const accountBound =
    d.requiresAuthentication || d.requiresOwnership || d.privacySensitivity === "account-sensitive";
  if (accountBound && planned.authenticated !== current.authenticated) {
    return "authentication-changed";
  }
  if (accountBound && planned.verified !== current.verified) return "verification-changed";
  if (accountBound && planned.accountStateVersion !== current.accountStateVersion) {
    return "account-changed";
  }
  if (d.requiresCurrentObject) {
    if (planned.selectedItemExists && !current.selectedItemExists) return "selected-item-deleted";
    if (planned.selectedItemAlias !== current.selectedItemAlias) return "selected-item-changed";
  }
  for (const [key, value] of Object.entries(step.args)) {
    if (!key.endsWith("Alias") || typeof value !== "string") continue;
    if (
      !planned.safeOwnedItemAliases.includes(value) ||
      !current.safeOwnedItemAliases.includes(value)
    ) {
      return "ownership-changed";
    }
  }
  if (d.requiresOwnership && planned.selectedItemOwned !== current.selectedItemOwned) {
    return "ownership-changed";
  }
  if (
    (d.requiresHostRole || planned.role !== "none" || current.role !== "none") &&
    (planned.role !== current.role || (d.requiresHostRole && current.role !== "host"))
  ) {
    return "host-role-changed";
  }
  if (
    d.staleStateSensitive &&
    (planned.currentRoute !== current.currentRoute || planned.currentArea !== current.currentArea)
  ) {
    return "route-changed";
  }
  if (!current.availableControllerIds.includes(d.trustedControllerId)) {
    return "controller-unavailable";
  }
  if (!current.exposedActionTypes.includes(step.type)) return "capability-removed";
  if (d.staleStateSensitive && planned.unsavedWorkFingerprint !== current.unsavedWorkFingerprint) {
    return "stale-unsaved-state";
  }
  if (
    d.confirmation !== "never" &&
    planned.confirmationFingerprint !== current.confirmationFingerprint
  ) {
    return "stale-confirmation";
  }
  return null;
}

/** The first step that may no longer run gives its code; null when every step still may. */
export function reauthorize(
  steps: readonly PlanStep[],
  planned: CapabilitySnapshot,
  current: CapabilitySnapshot,
): ReauthorizeCode | null {
  for (const step of steps) {
    const code = stepFails(step, planned, current);
    if (code) return code;
  }
  return null;
}
