import { safeStorage, type SafeStorage } from "../storage/safeStorage";
import { STORAGE_KEYS } from "../storage/storageKeys";

/**
 * The stream overlay's channel: a control panel (or the studio's settings) and an overlay page
 * in the same browser profile meet through a broadcast channel and a local-storage key, with no
 * server. Each command goes both ways, so a receiver may see it twice; every command is safe to
 * apply twice.
 */
export const OVERLAY_CHANNEL_NAME = "turnaki-stream-v1";

export interface OverlayState {
  /** The overlay shows neither wheel nor winner. */
  readonly hidden: boolean;
  readonly transparent: boolean;
  /** The last winner shown, or null. */
  readonly winnerText: string | null;
  /** Time of the last state change, in milliseconds. */
  readonly lastCommandAt: number;
}

export const DEFAULT_OVERLAY_STATE: OverlayState = {
  hidden: false,
  transparent: false,
  winnerText: null,
  lastCommandAt: 0,
};

export const OVERLAY_COMMAND_TYPES = ["spin", "show", "hide", "reset", "set-transparent"] as const;
export type OverlayCommandType = (typeof OVERLAY_COMMAND_TYPES)[number];

export interface OverlayCommand {
  readonly type: OverlayCommandType;
  /** Only with `set-transparent`. */
  readonly value?: boolean;
  /** When it was sent, in milliseconds. */
  readonly at?: number;
}

/** Any stored text (or none) as an overlay state; nothing is ever refused. */
export function parseOverlayState(text: string | null): OverlayState {
  if (!text) return DEFAULT_OVERLAY_STATE;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return DEFAULT_OVERLAY_STATE;
  }
  if (!parsed || typeof parsed !== "object") return DEFAULT_OVERLAY_STATE;
  const s = parsed as Record<string, unknown>;
  return {
    hidden: Boolean(s.hidden),
    transparent: s.transparent === true,
    winnerText: typeof s.winnerText === "string" ? s.winnerText : null,
    lastCommandAt:
      typeof s.lastCommandAt === "number" && Number.isFinite(s.lastCommandAt) ? s.lastCommandAt : 0,
  };
}

export function readOverlayState(storage: SafeStorage = safeStorage): OverlayState {
  return parseOverlayState(storage.read(STORAGE_KEYS.streamOverlay));
}

export function writeOverlayState(state: OverlayState, storage: SafeStorage = safeStorage): void {
  storage.write(STORAGE_KEYS.streamOverlay, JSON.stringify(state));
}

/** Changes some members of the stored state, keeps the others and stamps the time. */
export function updateOverlayState(
  patch: Partial<Omit<OverlayState, "lastCommandAt">>,
  now: number = Date.now(),
  storage: SafeStorage = safeStorage,
): OverlayState {
  const next = { ...readOverlayState(storage), ...patch, lastCommandAt: now };
  writeOverlayState(next, storage);
  return next;
}

/**
 * A received value as a command, or null. Anything with a `type` is let through as the channel
 * promises, but only the known types mean something to the overlay.
 */
export function parseOverlayCommand(value: unknown): OverlayCommand | null {
  if (typeof value === "string") {
    try {
      return parseOverlayCommand(JSON.parse(value));
    } catch {
      return null;
    }
  }
  if (!value || typeof value !== "object") return null;
  const c = value as Record<string, unknown>;
  if (!(OVERLAY_COMMAND_TYPES as readonly unknown[]).includes(c.type)) return null;
  const type = c.type as OverlayCommandType;
  return {
    type,
    ...(type === "set-transparent" ? { value: c.value === true } : {}),
    ...(typeof c.at === "number" && Number.isFinite(c.at) ? { at: c.at } : {}),
  };
}

type ChannelFactory = (name: string) => BroadcastChannel;

const defaultChannel: ChannelFactory | null =
  typeof BroadcastChannel === "function" ? (name) => new BroadcastChannel(name) : null;

/** Sends a command to every overlay of this browser; neither path failing is reported. */
export function sendOverlayCommand(
  command: Omit<OverlayCommand, "at">,
  now: number = Date.now(),
  options: { storage?: SafeStorage; channel?: ChannelFactory | null } = {},
): OverlayCommand {
  const stamped: OverlayCommand = { ...command, at: now };
  const open = options.channel === undefined ? defaultChannel : options.channel;
  if (open) {
    try {
      const channel = open(OVERLAY_CHANNEL_NAME);
      try {
        channel.postMessage(stamped);
      } finally {
        channel.close();
      }
    } catch {
      // The storage path below still carries the command.
    }
  }
  (options.storage ?? safeStorage).write(
    STORAGE_KEYS.streamOverlayCommand,
    JSON.stringify(stamped),
  );
  return stamped;
}

/**
 * Hears commands from other windows of this browser, by broadcast and by storage change.
 * Returns the way to stop listening.
 */
export function listenOverlayCommands(
  handler: (command: OverlayCommand) => void,
  target: Window = window,
  open: ChannelFactory | null = defaultChannel,
): () => void {
  const deliver = (value: unknown) => {
    const command = parseOverlayCommand(value);
    if (command) handler(command);
  };
  let channel: BroadcastChannel | null = null;
  if (open) {
    try {
      channel = open(OVERLAY_CHANNEL_NAME);
      channel.onmessage = (event: MessageEvent) => deliver(event.data);
    } catch {
      channel = null;
    }
  }
  const onStorage = (event: StorageEvent) => {
    if (event.key === STORAGE_KEYS.streamOverlayCommand && event.newValue) deliver(event.newValue);
  };
  target.addEventListener("storage", onStorage);
  return () => {
    target.removeEventListener("storage", onStorage);
    channel?.close();
  };
}
