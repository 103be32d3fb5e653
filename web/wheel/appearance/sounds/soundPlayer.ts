import {
  playPackTick,
  playWinChord,
  playWinSparkle,
  soundPackId,
  startAmbience,
  startDrone,
  thump,
  type Loop,
  type SoundPackId,
} from "./packs";
import { whoosh, type Voice } from "./synth";

const CLASSIC_TICK_GAP_S = 0.028;
const CUSTOM_GAIN = 0.85;

/**
 * A custom sound ready to play: a decoded buffer, else a media element address. `id` is the
 * stored sound it came from; a wheel naming another (or none) keeps its pack's sound.
 */
export type CustomSound = ({ readonly buffer: AudioBuffer } | { readonly url: string }) & {
  readonly id?: string;
};

export interface SoundSettings {
  readonly soundEnabled?: boolean;
  readonly soundPack?: unknown;
  readonly customTickSoundId?: string;
  readonly customWinSoundId?: string;
}

/**
 * Plays the studio's sounds on one shared audio context. Every call is safe without audio: a
 * context that cannot start leaves the studio silent.
 */
export class SoundPlayer {
  private context: BaseAudioContext | null | undefined;
  private master: AudioNode | null = null;
  private classicBus: AudioNode | null = null;
  private ambience: Loop | null = null;
  private drone: Loop | null = null;
  private lastTick: Voice | null = null;
  private lastClassicTickAt = -Infinity;
  private winVoices: Voice[] = [];
  private customTick: CustomSound | null = null;
  private customWin: CustomSound | null = null;

  constructor(private readonly makeContext: () => BaseAudioContext | null = defaultContext) {}

  /** The shared context, created on first use and resumed when the browser suspended it. */
  audioContext(): BaseAudioContext | null {
    if (this.context === undefined) {
      try {
        this.context = this.makeContext();
      } catch {
        this.context = null;
      }
    }
    const ctx = this.context;
    // An offline context (tests, exports) is started by its renderer, not resumed.
    if (
      typeof AudioContext !== "undefined" &&
      ctx instanceof AudioContext &&
      ctx.state === "suspended"
    ) {
      ctx.resume().catch(() => undefined);
    }
    return ctx;
  }

  private out(): AudioNode | null {
    const ctx = this.audioContext();
    if (!ctx) return null;
    this.master ??= ctx.destination;
    return this.master;
  }

  /** The classic tick and win run through a gain of 0.9 and a compressor. */
  private classicOut(): AudioNode | null {
    const ctx = this.audioContext();
    if (!ctx) return null;
    if (!this.classicBus) {
      const gain = ctx.createGain();
      gain.gain.value = 0.9;
      const compressor = ctx.createDynamicsCompressor();
      compressor.threshold.value = -14;
      compressor.knee.value = 24;
      compressor.ratio.value = 8;
      compressor.attack.value = 0.002;
      compressor.release.value = 0.12;
      gain.connect(compressor).connect(ctx.destination);
      this.classicBus = gain;
    }
    return this.classicBus;
  }

  private run<T>(
    settings: SoundSettings,
    play: (ctx: BaseAudioContext, pack: SoundPackId) => T,
  ): T | null {
    if (settings.soundEnabled === false) return null;
    const ctx = this.audioContext();
    if (!ctx) return null;
    try {
      return play(ctx, soundPackId(settings.soundPack));
    } catch {
      return null;
    }
  }

  /** The loaded custom sound of `kind` when it is the one these settings name. */
  private custom(kind: "tick" | "win", settings: SoundSettings): CustomSound | null {
    const sound = kind === "tick" ? this.customTick : this.customWin;
    if (!sound) return null;
    if (sound.id === undefined) return sound;
    const wanted = kind === "tick" ? settings.customTickSoundId : settings.customWinSoundId;
    return wanted === sound.id ? sound : null;
  }

  setCustomSounds(sounds: { tick?: CustomSound | null; win?: CustomSound | null }): void {
    if ("tick" in sounds) this.customTick = sounds.tick ?? null;
    if ("win" in sounds) this.customWin = sounds.win ?? null;
  }

  /** Ambience, drone and launch whoosh together, as a spin starts. */
  startSpin(settings: SoundSettings): void {
    this.startAmbience(settings);
    this.startDrone(settings);
    this.launchWhoosh(settings);
  }

  stopSpin(): void {
    this.stopAmbience();
    this.stopDrone();
  }

  startAmbience(settings: SoundSettings): void {
    this.stopAmbience();
    this.run(settings, (ctx, pack) => (this.ambience = startAmbience(ctx, this.out()!, pack)));
  }

  stopAmbience(): void {
    this.ambience?.stop(0.4);
    this.ambience = null;
  }

  startDrone(settings: SoundSettings): void {
    this.stopDrone();
    this.run(settings, (ctx, pack) => (this.drone = startDrone(ctx, this.out()!, pack)));
  }

  stopDrone(): void {
    this.drone?.stop(0.16);
    this.drone = null;
  }

  launchWhoosh(settings: SoundSettings): void {
    this.run(settings, (ctx) => whoosh(ctx, this.out()!, ctx.currentTime));
  }

  /** One pointer tick; `speed` is the wheel's speed in rad/s. */
  tick(settings: SoundSettings, speed: number): void {
    this.run(settings, (ctx, pack) => {
      const now = ctx.currentTime;
      const custom = this.custom("tick", settings);
      if (custom) {
        this.lastTick?.stop(now);
        this.lastTick = this.playCustom(ctx, custom);
        return;
      }
      if (pack === "classic") {
        if (now - this.lastClassicTickAt < CLASSIC_TICK_GAP_S) return;
        this.lastClassicTickAt = now;
      }
      this.lastTick?.stop(now);
      this.lastTick = playPackTick(
        ctx,
        pack === "classic" ? this.classicOut()! : this.out()!,
        pack,
        speed,
        now,
      );
    });
  }

  /** Chord, sparkle and thump together, as a winner is shown. */
  win(settings: SoundSettings): void {
    this.stopWin();
    this.winChord(settings);
    this.winSparkle(settings, 0.3);
    this.winThump(settings);
  }

  /** The pack's chord, or the custom win sound in its place. */
  winChord(settings: SoundSettings): void {
    this.run(settings, (ctx, pack) => {
      const custom = this.custom("win", settings);
      if (custom) this.winVoices.push(this.playCustom(ctx, custom));
      else {
        const out = pack === "classic" ? this.classicOut()! : this.out()!;
        this.winVoices.push(playWinChord(ctx, out, pack, ctx.currentTime));
      }
    });
  }

  /** The sparkle run; a custom win sound replaces it. */
  winSparkle(settings: SoundSettings, delaySeconds = 0): void {
    this.run(settings, (ctx, pack) => {
      if (this.custom("win", settings)) return;
      this.winVoices.push(playWinSparkle(ctx, this.out()!, pack, ctx.currentTime + delaySeconds));
    });
  }

  winThump(settings: SoundSettings): void {
    this.run(settings, (ctx) => this.winVoices.push(thump(ctx, this.out()!, ctx.currentTime)));
  }

  stopWin(): void {
    const ctx = this.context;
    for (const voice of this.winVoices) voice.stop(ctx?.currentTime);
    this.winVoices = [];
  }

  private playCustom(ctx: BaseAudioContext, sound: CustomSound): Voice {
    if ("buffer" in sound) {
      const source = ctx.createBufferSource();
      source.buffer = sound.buffer;
      const gain = ctx.createGain();
      gain.gain.value = CUSTOM_GAIN;
      source.connect(gain).connect(ctx.destination);
      source.start();
      return {
        stop: (when) => {
          try {
            source.stop(when);
          } catch {
            // Already ended.
          }
        },
      };
    }
    const audio = new Audio(sound.url);
    audio.volume = CUSTOM_GAIN;
    audio.play().catch(() => undefined);
    return { stop: () => audio.pause() };
  }
}

function defaultContext(): BaseAudioContext | null {
  const Ctor =
    globalThis.AudioContext ??
    (globalThis as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  return Ctor ? new Ctor() : null;
}

let shared: SoundPlayer | undefined;

/** The page's one sound player. */
export function soundPlayer(): SoundPlayer {
  shared ??= new SoundPlayer();
  return shared;
}
