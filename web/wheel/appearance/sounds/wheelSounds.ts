import { useEffect } from "react";
import { readCustomSound, type SoundRecord } from "./customSounds";
import { soundPlayer, type CustomSound, type SoundPlayer } from "./soundPlayer";

async function prepare(
  player: SoundPlayer,
  record: SoundRecord | null,
): Promise<CustomSound | null> {
  if (!record) return null;
  const address = record.dataUrl ?? record.url;
  if (!address) return null;
  const ctx = player.audioContext();
  if (ctx) {
    try {
      const bytes = await (await fetch(address)).arrayBuffer();
      return { buffer: await ctx.decodeAudioData(bytes), id: record.id };
    } catch {
      // Some formats only play through a media element.
    }
  }
  return { url: address, id: record.id };
}

/** Loads a wheel's custom tick and win sounds into the player (none clears them). */
export async function loadWheelSounds(
  settings: { customTickSoundId?: string; customWinSoundId?: string },
  player: SoundPlayer = soundPlayer(),
): Promise<void> {
  const [tick, win] = await Promise.all([
    settings.customTickSoundId ? readCustomSound(settings.customTickSoundId) : null,
    settings.customWinSoundId ? readCustomSound(settings.customWinSoundId) : null,
  ]);
  player.setCustomSounds({ tick: await prepare(player, tick), win: await prepare(player, win) });
}

/** Keeps the player's custom sounds in step with the active wheel. */
export function useWheelSounds(tickId: string | undefined, winId: string | undefined): void {
  useEffect(() => {
    let current = true;
    void loadWheelSounds({ customTickSoundId: tickId, customWinSoundId: winId }).catch(() => {
      if (current) soundPlayer().setCustomSounds({ tick: null, win: null });
    });
    return () => {
      current = false;
    };
  }, [tickId, winId]);
}
