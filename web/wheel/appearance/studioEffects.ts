import { setStudioEffects } from "../store";
import { prefersReducedMotion } from "./appearanceStore";
import { throwConfetti } from "./confetti";
import { soundPlayer } from "./sounds/soundPlayer";

/** Gives the spin its sounds and confetti. */
export function installStudioEffects(): void {
  const player = soundPlayer();
  setStudioEffects({
    // Creating the audio context is slow in some browsers: do it while idle, not on the first spin.
    prepare: () => void player.audioContext(),
    spinStart: (wheel) => player.startSpin(wheel.settings),
    spinStop: () => player.stopSpin(),
    launch: (wheel) => player.launchWhoosh(wheel.settings),
    tick: (wheel, speed) => player.tick(wheel.settings, speed),
    win: (wheel) => player.win(wheel.settings),
    stopWinSounds: () => player.stopWin(),
    confetti: (request) => void throwConfetti(request),
    reducedMotion: prefersReducedMotion,
  });
}
