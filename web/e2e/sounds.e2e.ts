import { afterAll, beforeAll, expect, test } from "vitest";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { bundleModule } from "./support/moduleBundle";

let browser: TestBrowser;
let soundsScript: string;

beforeAll(async () => {
  soundsScript = await bundleModule("wheel/appearance/sounds/soundPlayer.ts", "TurnakiSounds");
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

interface Rendered {
  readonly rms: number;
  readonly peak: number;
}

// Each pack's spin, ticks and win rendered through an offline context in real Chromium.
test.each(["classic", "arcade", "casino", "wooden", "soft"])(
  "the %s pack sounds on spin, tick and win",
  async (pack) => {
    const { page } = await browser.open("/wheelspin");
    await page.addScriptTag({ content: soundsScript });
    const rendered = await page.evaluate(async (soundPack: string) => {
      const { SoundPlayer } = (
        window as unknown as {
          TurnakiSounds: typeof import("../wheel/appearance/sounds/soundPlayer");
        }
      ).TurnakiSounds;
      async function render(play: (player: InstanceType<typeof SoundPlayer>) => void) {
        const ctx = new OfflineAudioContext(1, 44100 * 2, 44100);
        const player = new SoundPlayer(() => ctx);
        play(player);
        const buffer = await ctx.startRendering();
        const data = buffer.getChannelData(0);
        let sum = 0;
        let peak = 0;
        for (const v of data) {
          sum += v * v;
          peak = Math.max(peak, Math.abs(v));
        }
        return { rms: Math.sqrt(sum / data.length), peak };
      }
      const settings = { soundEnabled: true, soundPack };
      return {
        spin: await render((p) => p.startSpin(settings)),
        tick: await render((p) => p.tick(settings, 12)),
        win: await render((p) => p.win(settings)),
        muted: await render((p) => {
          const off = { soundEnabled: false, soundPack };
          p.startSpin(off);
          p.tick(off, 12);
          p.win(off);
        }),
      };
    }, pack);
    const audible = (r: Rendered) => r.peak > 0.005 && r.rms > 1e-4;
    expect(audible(rendered.spin), `spin ${JSON.stringify(rendered.spin)}`).toBe(true);
    expect(audible(rendered.tick), `tick ${JSON.stringify(rendered.tick)}`).toBe(true);
    expect(audible(rendered.win), `win ${JSON.stringify(rendered.win)}`).toBe(true);
    expect(rendered.muted.peak).toBe(0);
  },
);

test("classic ticks closer than 28 ms sound once", async () => {
  const { page } = await browser.open("/wheelspin");
  await page.addScriptTag({ content: soundsScript });
  const peaks = await page.evaluate(async () => {
    const { SoundPlayer } = (
      window as unknown as {
        TurnakiSounds: typeof import("../wheel/appearance/sounds/soundPlayer");
      }
    ).TurnakiSounds;
    const settings = { soundEnabled: true, soundPack: "classic" };
    // Render ticks at chosen times by suspending the offline context there.
    async function ticksAt(times: number[]) {
      const ctx = new OfflineAudioContext(1, 44100 * 0.3, 44100);
      const player = new SoundPlayer(() => ctx);
      for (const time of times) {
        void ctx.suspend(time).then(() => {
          player.tick(settings, 10);
          void ctx.resume();
        });
      }
      const data = (await ctx.startRendering()).getChannelData(0);
      // From 0.125 s the first tick is a faint tail; a loud sound there is the second tick.
      let late = 0;
      for (let i = Math.round(0.125 * 44100); i < Math.round(0.17 * 44100); i++) {
        late = Math.max(late, Math.abs(data[i]!));
      }
      return late;
    }
    return { apart: await ticksAt([0.1, 0.14]), close: await ticksAt([0.1, 0.12]) };
  });
  expect(peaks.apart).toBeGreaterThan(0.01);
  expect(peaks.close).toBeLessThan(0.005);
});
