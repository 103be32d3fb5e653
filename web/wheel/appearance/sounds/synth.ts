// Building blocks of the synthesised sounds. Every voice starts at 0.0001 and moves by
// exponential ramps, which cannot reach zero.
export const FLOOR = 0.0001;

/** Anything a voice can be wired into and timed against (live or offline context). */
export interface Voice {
  stop(at?: number): void;
}

export function envelope(
  param: AudioParam,
  t0: number,
  peak: number,
  attack: number,
  end: number,
): void {
  param.setValueAtTime(FLOOR, t0);
  param.exponentialRampToValueAtTime(peak, t0 + attack);
  param.exponentialRampToValueAtTime(FLOOR, t0 + end);
}

const noiseBuffers = new WeakMap<BaseAudioContext, Map<number, AudioBuffer>>();

/** White noise of `seconds`, made once per context and length. */
export function noiseBuffer(ctx: BaseAudioContext, seconds: number): AudioBuffer {
  let byLength = noiseBuffers.get(ctx);
  if (!byLength) noiseBuffers.set(ctx, (byLength = new Map()));
  let buffer = byLength.get(seconds);
  if (!buffer) {
    buffer = ctx.createBuffer(1, Math.max(1, Math.round(ctx.sampleRate * seconds)), ctx.sampleRate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < data.length; i++) data[i] = Math.random() * 2 - 1;
    byLength.set(seconds, buffer);
  }
  return buffer;
}

/** An oscillator through its own gain envelope into `out`. */
export function tone(
  ctx: BaseAudioContext,
  out: AudioNode,
  options: {
    type: OscillatorType;
    at: number;
    from: number;
    to?: number;
    glide?: number;
    peak: number;
    attack: number;
    end: number;
    detune?: number;
  },
): Voice {
  const osc = ctx.createOscillator();
  osc.type = options.type;
  osc.frequency.setValueAtTime(options.from, options.at);
  if (options.to !== undefined) {
    osc.frequency.exponentialRampToValueAtTime(
      options.to,
      options.at + (options.glide ?? options.end),
    );
  }
  if (options.detune) osc.detune.setValueAtTime(options.detune, options.at);
  const gain = ctx.createGain();
  envelope(gain.gain, options.at, options.peak, options.attack, options.end);
  osc.connect(gain).connect(out);
  osc.start(options.at);
  osc.stop(options.at + options.end + 0.02);
  return { stop: (when) => safeStop(osc, when ?? ctx.currentTime) };
}

/** Decaying noise through a filter whose cut-off may sweep. */
export function noiseBurst(
  ctx: BaseAudioContext,
  out: AudioNode,
  options: {
    at: number;
    seconds: number;
    filter: BiquadFilterType;
    from: number;
    to?: number;
    sweep?: number;
    q?: number;
    peak: number;
    attack: number;
    end: number;
  },
): Voice {
  const source = ctx.createBufferSource();
  source.buffer = noiseBuffer(ctx, options.seconds);
  const filter = ctx.createBiquadFilter();
  filter.type = options.filter;
  filter.frequency.setValueAtTime(options.from, options.at);
  if (options.to !== undefined) {
    filter.frequency.exponentialRampToValueAtTime(
      options.to,
      options.at + (options.sweep ?? options.seconds),
    );
  }
  if (options.q !== undefined) filter.Q.setValueAtTime(options.q, options.at);
  const gain = ctx.createGain();
  envelope(gain.gain, options.at, options.peak, options.attack, options.end);
  source.connect(filter).connect(gain).connect(out);
  source.start(options.at);
  source.stop(options.at + options.seconds);
  return { stop: (when) => safeStop(source, when ?? ctx.currentTime) };
}

export function safeStop(node: AudioScheduledSourceNode, when: number): void {
  try {
    node.stop(when);
  } catch {
    // Already stopped.
  }
}

/** A chord note of the synthetic packs: a triangle rising to 0.07 in 0.02 s, gone by 0.32 s. */
export function chordNote(
  ctx: BaseAudioContext,
  out: AudioNode,
  at: number,
  frequency: number,
): Voice {
  return tone(ctx, out, {
    type: "triangle",
    at,
    from: frequency,
    peak: 0.07,
    attack: 0.02,
    end: 0.32,
  });
}

/** The shimmer after a sparkle: 0.55 s of bright noise sweeping upward. */
export function shimmer(ctx: BaseAudioContext, out: AudioNode, at: number, peak: number): Voice {
  return noiseBurst(ctx, out, {
    at,
    seconds: 0.55,
    filter: "highpass",
    from: 2400,
    to: 6800,
    sweep: 0.4,
    peak,
    attack: 0.03,
    end: 0.5,
  });
}

/** The low thump after every win. */
export function thump(ctx: BaseAudioContext, out: AudioNode, at: number): Voice {
  return tone(ctx, out, {
    type: "sine",
    at,
    from: 140,
    to: 42,
    glide: 0.18,
    peak: 0.12,
    attack: 0.005,
    end: 0.22,
  });
}

/** The launch whoosh at every spin start. */
export function whoosh(ctx: BaseAudioContext, out: AudioNode, at: number): Voice {
  return noiseBurst(ctx, out, {
    at,
    seconds: 0.45,
    filter: "lowpass",
    from: 420,
    to: 1800,
    sweep: 0.28,
    peak: 0.09,
    attack: 0.04,
    end: 0.42,
  });
}

/** The tick of the synthetic packs: a triangle falling to max(80 Hz, 40 %) over its length. */
export function syntheticTick(
  ctx: BaseAudioContext,
  out: AudioNode,
  at: number,
  frequency: number,
  seconds: number,
  speed: number,
): Voice {
  const peak = Math.min(0.08, 0.02 + Math.max(0, speed) / 400);
  return tone(ctx, out, {
    type: "triangle",
    at,
    from: frequency,
    to: Math.max(80, frequency * 0.4),
    glide: seconds,
    peak,
    attack: 0.003,
    end: seconds,
  });
}

export function group(voices: readonly Voice[]): Voice {
  return { stop: (when) => voices.forEach((voice) => voice.stop(when)) };
}
