import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, beforeEach, test } from "node:test";
import { Host, eventually, identity, makeHome, origin } from "./harness.mjs";

let home;
let host;
before(async () => {
  home = makeHome();
  host = await Host.start(home);
});
after(async () => {
  await host?.stop();
  home?.remove();
});

const invoke = (url) =>
  host.eval(`return await window[${JSON.stringify(identity.bridgeGlobal)}]
    .invoke(${JSON.stringify(identity.openUrlCommand)}, { url: ${JSON.stringify(url)} })
    .then((value) => ({ resolved: value }), (error) => ({ rejected: error }))`);

// Every URL handed to the desktop reaches the recorder; this one marks "all earlier ones are in".
async function openedUntilMarker() {
  const marker = `https://example.test/marker-${Date.now()}`;
  assert.deepEqual(await invoke(marker), { resolved: null });
  const urls = await eventually("the marker", () => {
    const seen = home.openedUrls();
    return seen.includes(marker) && seen;
  });
  home.resetOpened();
  return urls.filter((u) => u !== marker);
}

test("the recorder is the desktop's default handler in the test home", () => {
  for (const scheme of ["https", "mailto", "tel"]) {
    const answer = execFileSync("gio", ["mime", `x-scheme-handler/${scheme}`], {
      env: home.env,
      encoding: "utf8",
    });
    assert.match(answer, /Default application .*: turnaki-test-recorder\.desktop/);
  }
});

test("open-URL hands allowed URLs to the default handler and refuses the rest", async () => {
  const allowed = [
    "https://example.test/a?b=1",
    "http://example.test/",
    "mailto:someone@example.test",
    "tel:+441234567890",
  ];
  for (const url of allowed) assert.deepEqual(await invoke(url), { resolved: null }, url);
  for (const url of ["ftp://example.test/file", "file:///etc/passwd", "javascript:alert(1)"]) {
    assert.deepEqual(await invoke(url), { rejected: `not allowed to open url ${url}` }, url);
  }
  const unknown = await host.eval(`return await window[${JSON.stringify(identity.bridgeGlobal)}]
    .invoke("reveal_item_in_dir", { path: "/" }).catch((error) => error)`);
  assert.equal(unknown, "unknown command: reveal_item_in_dir");
  assert.deepEqual((await openedUntilMarker()).sort(), [...allowed].sort());
});

// Puts one full-width link per row at the top of the page and records, after the host's own
// interceptor, whether each click was taken. `keep` leaves the default action alone.
async function placeLinks(links, { keep = false } = {}) {
  await host.eval(`
    document.getElementById("turnaki-test-links")?.remove();
    const box = document.createElement("div");
    box.id = "turnaki-test-links";
    box.style.cssText = "position:fixed;inset:0 0 auto 0;z-index:2147483647;background:#fff";
    for (const [href, target] of ${JSON.stringify(links)}) {
      const a = document.createElement("a");
      a.href = href;
      if (target) a.target = target;
      a.textContent = href;
      a.style.cssText = "display:block;height:60px;font:20px sans-serif";
      const span = document.createElement("span");
      span.textContent = " (inner)";
      a.append(span);
      box.append(a);
    }
    document.body.append(box);
    window.turnakiClicks = [];
    window.turnakiKeep = ${keep};
    if (!window.turnakiRecording) {
      window.turnakiRecording = true;
      window.addEventListener("click", (event) => {
        window.turnakiClicks.push(event.defaultPrevented);
        if (!window.turnakiKeep) event.preventDefault();
      });
    }`);
}
const row = (i) => 30 + i * 60;

beforeEach(() => home.resetOpened());

test("clicks on new-window links with an allowed scheme open outside the web view", async () => {
  await placeLinks([
    ["https://example.test/blank", "_blank"],
    ["mailto:team@example.test", "_blank"],
    ["ftp://example.test/file", "_blank"],
    ["file:///etc/hosts", "_blank"],
    ["https://example.test/plain", ""],
  ]);
  await host.click(40, row(0));
  await host.click(40, row(1));
  await host.click(40, row(2));
  await host.click(40, row(3));
  await host.click(40, row(4), { keys: ["ctrl"] });
  await host.click(40, row(4), { keys: ["shift"] });
  await host.click(40, row(0), { keys: ["alt"] });
  await host.click(40, row(0), { button: 2 });
  await eventually("seven clicks", () => host.poll("return window.turnakiClicks.length === 7"));
  assert.deepEqual(await host.eval("return window.turnakiClicks"), [
    true, // _blank https
    true, // _blank mailto
    false, // ftp is not intercepted
    false, // nor file
    true, // Ctrl on a plain https link
    true, // Shift on a plain https link
    false, // Alt is never intercepted
  ]);
  assert.deepEqual(await openedUntilMarker(), [
    "https://example.test/blank",
    "mailto:team@example.test",
    "https://example.test/plain",
    "https://example.test/plain",
  ]);
  assert.equal(await host.eval("return location.href"), `${origin}/`);
});

test("a click another handler cancelled is left alone", async () => {
  await placeLinks([["https://example.test/cancelled", "_blank"]]);
  await host.eval(`document.querySelector("#turnaki-test-links a")
    .addEventListener("click", (event) => event.preventDefault())`);
  await host.click(40, row(0));
  await eventually("the click", () => host.poll("return window.turnakiClicks.length === 1"));
  assert.deepEqual(await openedUntilMarker(), []);
});

test("a plain link navigates inside the web view", async () => {
  await placeLinks([["/library", ""]], { keep: true });
  await host.click(40, row(0));
  await eventually("the library page", () =>
    host.poll(`return location.href === "${origin}/library" && document.readyState === "complete"`),
  );
  assert.equal(
    await host.eval(`return typeof window[${JSON.stringify(identity.bridgeGlobal)}]`),
    "object",
  );
  assert.deepEqual(await openedUntilMarker(), []);
});

test("a page from elsewhere gets no bridge, and the host refuses its messages", async () => {
  // Navigate after answering: a page that unloads mid-call never answers.
  await host.eval(`setTimeout(() => { location.href = "about:blank"; }, 0)`);
  await eventually("the other page", () => host.poll(`return location.href === "about:blank"`));
  const other = await host.eval(`return {
    bridge: typeof window[${JSON.stringify(identity.bridgeGlobal)}],
    direct: await window.webkit.messageHandlers.turnakiBridge
      .postMessage(JSON.stringify({ command: "open_url", args: { url: "https://example.test/x" } }))
      .then(() => "opened", (error) => String(error?.message ?? error)),
  }`);
  assert.equal(other.bridge, "undefined");
  assert.match(other.direct, /not allowed from this page/);
  assert.deepEqual(home.openedUrls(), []);
});
