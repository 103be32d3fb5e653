// Page-side measurements shared by the desktop windows and Chromium, so all three are timed by
// the same code. Each is the body of an async function run in the page.

const until = `const until = (test) => new Promise((resolve) => {
  const poll = () => (test() ? resolve() : setTimeout(poll, 10));
  poll();
});
const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));`;

// Waits for the home page's tool tiles, then reports the first contentful paint as an absolute
// time (ms since the epoch, comparable with the launcher's clock).
export const HOME_READY = `${until}
await until(() => document.documentElement.dataset.appReady === "true"
  && document.querySelector('a.tile[href$="/wheelspin"]'));
await frame();
const paint = performance.getEntriesByType("paint");
const first = paint.find((e) => e.name === "first-contentful-paint") ?? paint[0];
return first ? performance.timeOrigin + first.startTime : null;`;

// Clicks the wheel tile on the home page and times until the wheel is drawn and two frames have
// gone by (the studio on screen), in ms.
export const OPEN_WHEEL = `${until}
const start = performance.now();
document.querySelector('a.tile[href$="/wheelspin"]').click();
await until(() => document.querySelector(".wheel-studio canvas"));
await frame();
await frame();
return performance.now() - start;`;

// After the first paint, a user takes a moment before choosing a tool.
export const SETTLE_MS = 1000;

export const median = (values) => {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
