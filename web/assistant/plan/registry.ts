// Capability descriptors: what each step needs to run and which engines may propose it.
import { ACTION_TYPES, stepPolicy, type ActionType, type Area, type Confirmation } from "./steps";

export interface CapabilityDescriptor {
  readonly type: ActionType;
  readonly area: Area;
  readonly capabilityId: string;
  readonly kind: "mutation" | "query";
  readonly titleKey: string;
  readonly successKey: "quillo.actionComplete";
  readonly failureKey: "quillo.error";
  readonly riskLevel: 0 | 1 | 2 | 3;
  readonly undoable: boolean;
  readonly requiresAuthentication: boolean;
  readonly requiresVerifiedAccount: boolean;
  readonly requiresCloud: boolean;
  readonly requiresOwnership: boolean;
  readonly requiresHostRole: boolean;
  readonly requiresCurrentObject: boolean;
  readonly requiresCurrentRoute: boolean;
  readonly requiresExplicitExecutionIntent: boolean;
  readonly deterministicParserExposed: boolean;
  readonly localSpecialistExposed: boolean;
  readonly gemmaExposed: boolean;
  readonly confirmation: Confirmation;
  readonly mutates: boolean;
  readonly randomExecution: boolean;
  readonly externallyVisible: boolean;
  readonly privacySensitivity:
    "public" | "local-sensitive" | "account-sensitive" | "live-sensitive";
  readonly allowedRoutes: "any" | readonly string[];
  readonly trustedControllerId: string;
  readonly argumentSchemaId: string;
  readonly resultSchemaId: string;
  readonly staleStateSensitive: boolean;
  readonly unsupportedReason: null;
}

function describe(type: ActionType): CapabilityDescriptor {
  const p = stepPolicy(type);
  const requiresCurrentRoute = p.routes !== "any";
  return Object.freeze({
    type,
    area: p.area,
    capabilityId: `quillo.${p.area}.${type}.v1`,
    kind: p.mutates ? "mutation" : "query",
    titleKey: `quillo.action.${type}`,
    successKey: "quillo.actionComplete",
    failureKey: "quillo.error",
    riskLevel: p.risk,
    undoable: p.undoable,
    requiresAuthentication: p.auth,
    requiresVerifiedAccount: false,
    requiresCloud: false,
    requiresOwnership: p.ownership,
    requiresHostRole: p.hostRole,
    requiresCurrentObject: p.currentObject,
    requiresCurrentRoute,
    requiresExplicitExecutionIntent: p.explicitIntent,
    deterministicParserExposed: p.parser,
    localSpecialistExposed: p.models,
    gemmaExposed: p.models,
    confirmation: p.confirmation,
    mutates: p.mutates,
    randomExecution: p.draw,
    externallyVisible: p.externallyVisible,
    privacySensitivity: p.privacy,
    allowedRoutes: p.routes,
    trustedControllerId: p.controller,
    argumentSchemaId: `assist.action.${type}.args.v1`,
    resultSchemaId: p.resultSchemaId,
    staleStateSensitive:
      p.mutates || p.auth || p.ownership || p.hostRole || requiresCurrentRoute || p.currentObject,
    unsupportedReason: null,
  } satisfies CapabilityDescriptor);
}

const DESCRIPTORS = new Map(ACTION_TYPES.map((type) => [type, describe(type)]));

export function capability(type: ActionType): CapabilityDescriptor {
  return DESCRIPTORS.get(type) as CapabilityDescriptor;
}

export const CAPABILITIES: readonly CapabilityDescriptor[] = ACTION_TYPES.map(capability);

/** The four draw tools with their names and routes, for recovery hints. */
export const TOOL_AREAS = [
  { area: "wheel", name: "Wheel Spin", route: "/wheelspin" },
  { area: "slots", name: "Slots", route: "/slots" },
  { area: "teams", name: "Teams", route: "/teams" },
  { area: "sheets", name: "Spin Sheets", route: "/spinsheet" },
] as const;

/** Each area's verbs shown in recovery hints: its types in table order, minus the two that are
 * only ever produced by workflows. */
export function areaActions(area: Area): ActionType[] {
  return ACTION_TYPES.filter(
    (type) =>
      stepPolicy(type).area === area && type !== "showResultInChat" && type !== "allocateRandomly",
  );
}
