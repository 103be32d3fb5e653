// The trusted controllers plans run through, registered by whatever owns each tool. A step whose
// controller is missing (or says it cannot be used now) is not offered and fails as unavailable.
import type { LibraryController } from "../../library";
import type { ShareLinksController } from "../../share";
import type { Navigator, TrustedSpinExecutor, WheelController } from "../executor/controllers";

/** Each controller by the id the capability registry names for its area. */
export interface TrustedControllers {
  readonly "saved-item-library": LibraryController;
  readonly "trusted-share-links": ShareLinksController;
  readonly "wheel-controller": WheelController;
  readonly "trusted-spin-executor": TrustedSpinExecutor;
  readonly navigator: Navigator;
}

export type TrustedControllerId = keyof TrustedControllers;

interface MaybeAvailable {
  isAvailable?(): boolean;
}

const registered = new Map<TrustedControllerId, TrustedControllers[TrustedControllerId]>();

/** Registers (or replaces) a controller; the returned function removes this one again. */
export function registerTrustedController<K extends TrustedControllerId>(
  id: K,
  controller: TrustedControllers[K],
): () => void {
  registered.set(id, controller);
  return () => {
    if (registered.get(id) === controller) registered.delete(id);
  };
}

export function trustedController<K extends TrustedControllerId>(
  id: K,
): TrustedControllers[K] | undefined {
  return registered.get(id) as TrustedControllers[K] | undefined;
}

/** The ids of registered controllers that can be used now, for capability snapshots. */
export function availableControllerIds(): string[] {
  return [...registered]
    .filter(([, controller]) => (controller as MaybeAvailable).isAvailable?.() ?? true)
    .map(([id]) => id);
}
