import {
  chordNote,
  envelope,
  FLOOR,
  group,
  noiseBuffer,
  noiseBurst,
  safeStop,
  shimmer,
  syntheticTick,
  thump,
  tone,
  type Voice,
} from "./synth";

export type SoundPackId = "classic" | "arcade" | "casino" | "wooden" | "soft";
export const SOUND_PACKS: readonly SoundPackId[] = [
  "classic",
  "arcade",
  "casino",
  "wooden",
  "soft",
];

export function soundPackId(value: unknown): SoundPackId {
  return SOUND_PACKS.includes(value as SoundPackId) ? (value as SoundPackId) : "classic";
}

/** A running loop that fades out when stopped. */
export interface Loop {
  stop(fadeSeconds: number): void;
}

interface DroneSpec {
  wave: OscillatorType;
  from: number;
  to: number;
  lowFrom: number;
  lowTo: number;
  q: number;
  voiceGain: number;
  noise: { from: number; to: number; gain: number } | null;
  level: number;
}

const CLASSIC_DRONE: DroneSpec = {
  wave: "triangle",
  from: 68,
  to: 132,
  lowFrom: 220,
  lowTo: 620,
  q: 5,
  voiceGain: 0.3,
  noise: { from: 360, to: 1100, gain: 0.08 },
  level: 0.02,
};

const DRONES: Record<SoundPackId, DroneSpec> = {
  classic: CLASSIC_DRONE,
  arcade: {
    ...CLASSIC_DRONE,
    wave: "square",
    from: 96,
    to: 220,
    lowTo: 780,
    noise: { from: 520, to: 1400, gain: 0.08 },
    level: 0.022,
  },
  casino: {
    ...CLASSIC_DRONE,
    from: 84,
    to: 168,
    q: 4,
    noise: { from: 360, to: 1100, gain: 0.12 },
    level: 0.026,
  },
  wooden: { ...CLASSIC_DRONE, wave: "sine", voiceGain: 0.22, noise: null, level: 0.012 },
  soft: { ...CLASSIC_DRONE, wave: "sine", lowFrom: 180, noise: null, level: 0.014 },
};

const AMBIENCE: Record<SoundPackId, { tones: [number, number]; level: number } | null> = {
  classic: { tones: [110, 164.81], level: 0.011 },
  arcade: null,
  casino: null,
  wooden: { tones: [98, 147], level: 0.011 },
  soft: { tones: [110, 164.81], level: 0.008 },
};

function fadingLoop(
  ctx: BaseAudioContext,
  level: GainNode,
  sources: AudioScheduledSourceNode[],
): Loop {
  return {
    stop(fade) {
      const now = ctx.currentTime;
      level.gain.cancelScheduledValues(now);
      level.gain.setValueAtTime(Math.max(FLOOR, level.gain.value), now);
      level.gain.exponentialRampToValueAtTime(FLOOR, now + fade);
      for (const source of sources) safeStop(source, now + fade + 0.05);
    },
  };
}

/** The soft pad under a spin; some packs have none. */
export function startAmbience(
  ctx: BaseAudioContext,
  out: AudioNode,
  pack: SoundPackId,
): Loop | null {
  const spec = AMBIENCE[pack];
  if (!spec) return null;
  const now = ctx.currentTime;
  const level = ctx.createGain();
  level.gain.setValueAtTime(FLOOR, now);
  level.gain.exponentialRampToValueAtTime(spec.level, now + 0.8);
  level.connect(out);
  const sources = spec.tones.map((frequency) => {
    const osc = ctx.createOscillator();
    osc.type = "sine";
    osc.frequency.setValueAtTime(frequency, now);
    const mix = ctx.createGain();
    mix.gain.setValueAtTime(0.45, now);
    osc.connect(mix).connect(level);
    osc.start(now);
    return osc;
  });
  return fadingLoop(ctx, level, sources);
}

/** The rising engine drone of a spin. */
export function startDrone(ctx: BaseAudioContext, out: AudioNode, pack: SoundPackId): Loop {
  const spec = DRONES[pack];
  const now = ctx.currentTime;
  const level = ctx.createGain();
  level.gain.setValueAtTime(FLOOR, now);
  level.gain.exponentialRampToValueAtTime(spec.level, now + 0.35);
  level.connect(out);

  const osc = ctx.createOscillator();
  osc.type = spec.wave;
  osc.frequency.setValueAtTime(spec.from, now);
  osc.frequency.exponentialRampToValueAtTime(spec.to, now + 4.8);
  const lowPass = ctx.createBiquadFilter();
  lowPass.type = "lowpass";
  lowPass.frequency.setValueAtTime(spec.lowFrom, now);
  lowPass.frequency.exponentialRampToValueAtTime(spec.lowTo, now + 4.2);
  lowPass.Q.setValueAtTime(spec.q, now);
  const voice = ctx.createGain();
  voice.gain.setValueAtTime(spec.voiceGain, now);
  osc.connect(lowPass).connect(voice).connect(level);
  osc.start(now);
  const sources: AudioScheduledSourceNode[] = [osc];

  if (spec.noise) {
    const noise = ctx.createBufferSource();
    noise.buffer = noiseBuffer(ctx, 6);
    noise.loop = true;
    const band = ctx.createBiquadFilter();
    band.type = "bandpass";
    band.frequency.setValueAtTime(spec.noise.from, now);
    band.frequency.exponentialRampToValueAtTime(spec.noise.to, now + 5);
    band.Q.setValueAtTime(1.6, now);
    const noiseGain = ctx.createGain();
    noiseGain.gain.setValueAtTime(spec.noise.gain, now);
    noise.connect(band).connect(noiseGain).connect(level);
    noise.start(now);
    sources.push(noise);
  }
  return fadingLoop(ctx, level, sources);
}

/** One pointer tick at `speed` rad/s. */
export function playPackTick(
  ctx: BaseAudioContext,
  out: AudioNode,
  pack: SoundPackId,
  speed: number,
  at = ctx.currentTime,
): Voice {
  switch (pack) {
    case "classic":
      return group([
        tone(ctx, out, {
          type: "sine",
          at,
          from: 1750,
          to: 620,
          glide: 0.025,
          peak: 0.05,
          attack: 0.002,
          end: 0.045,
        }),
        noiseBurst(ctx, out, {
          at,
          seconds: 0.018,
          filter: "bandpass",
          from: 3400,
          q: 1.4,
          peak: 0.05,
          attack: 0.001,
          end: 0.018,
        }),
      ]);
    case "arcade":
      return syntheticTick(ctx, out, at, 1880, 0.038, speed);
    case "casino":
      return syntheticTick(ctx, out, at, 880, 0.05, speed);
    case "wooden":
      return noiseBurst(ctx, out, {
        at,
        seconds: 0.045,
        // Plain decaying noise: an all-pass leaves its colour untouched.
        filter: "allpass",
        from: 1000,
        peak: 0.06,
        attack: 0.001,
        end: 0.045,
      });
    case "soft":
      return syntheticTick(ctx, out, at, 520, 0.07, speed * 0.35);
  }
}

const CHORDS: Record<
  Exclude<SoundPackId, "classic" | "wooden">,
  { notes: number[]; step: number }
> = {
  arcade: { notes: [659.25, 783.99, 987.77, 1318.5], step: 0.09 },
  casino: { notes: [392, 523.25, 659.25, 783.99], step: 0.12 },
  soft: { notes: [440, 554.37, 659.25], step: 0.16 },
};

const CLASSIC_CHORD = [
  { frequency: 523.25, start: 0, length: 0.34 },
  { frequency: 659.25, start: 0.09, length: 0.34 },
  { frequency: 783.99, start: 0.18, length: 0.38 },
  { frequency: 1046.5, start: 0.27, length: 0.62 },
];

/** The winning chord. */
export function playWinChord(
  ctx: BaseAudioContext,
  out: AudioNode,
  pack: SoundPackId,
  at = ctx.currentTime,
): Voice {
  if (pack === "wooden") return thump(ctx, out, at);
  if (pack === "classic") {
    return group(
      CLASSIC_CHORD.flatMap(({ frequency, start, length }) => [
        tone(ctx, out, {
          type: "triangle",
          at: at + start,
          from: frequency,
          peak: 0.075,
          attack: 0.018,
          end: length,
        }),
        tone(ctx, out, {
          type: "sine",
          at: at + start,
          from: frequency,
          detune: 6,
          peak: 0.035,
          attack: 0.018,
          end: length,
        }),
      ]),
    );
  }
  const { notes, step } = CHORDS[pack];
  return group(notes.map((frequency, i) => chordNote(ctx, out, at + i * step, frequency)));
}

const SPARKLES: Record<SoundPackId, { notes: number[]; step: number; shimmer: number }> = {
  classic: { notes: [783.99, 987.77, 1174.7, 1568], step: 0.08, shimmer: 0.055 },
  arcade: { notes: [1318.5, 1568, 1975.5], step: 0.08, shimmer: 0.055 },
  casino: { notes: [523.25, 659.25, 783.99, 1046.5], step: 0.08, shimmer: 0.055 },
  wooden: { notes: [196, 246.94, 293.66], step: 0.14, shimmer: 0.055 },
  soft: { notes: [392, 493.88, 587.33], step: 0.08, shimmer: 0.035 },
};

/** The bright run after the chord, ending in a shimmer. */
export function playWinSparkle(
  ctx: BaseAudioContext,
  out: AudioNode,
  pack: SoundPackId,
  at = ctx.currentTime,
): Voice {
  const spec = SPARKLES[pack];
  const voices = spec.notes.map((frequency, i) =>
    chordNote(ctx, out, at + i * spec.step, frequency),
  );
  voices.push(shimmer(ctx, out, at + spec.notes.length * spec.step, spec.shimmer));
  return group(voices);
}

export { envelope, thump };
