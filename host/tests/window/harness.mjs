// Starts the real desktop program in a temporary home and talks to it: the X tools for the
// window, the program's test probe (TURNAKI_TEST_PROBE) for the page. The caller runs under
// Xvfb and a session bus (see host/CMakeLists.txt).
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

const bin =
  process.env.TURNAKI_BIN ??
  new URL("../../../build/bin/turnaki", import.meta.url).pathname;
export const identity = JSON.parse(
  readFileSync(new URL("../../../identity.json", import.meta.url), "utf8"),
);
export const origin = `${identity.linuxScheme}://${identity.privateHostName}`;

// Hang guard for conditions that become true once the program catches up; never a verdict.
const PATIENCE_MS = 30_000;

class NoAnswer extends Error {}

export async function eventually(what, check) {
  const deadline = Date.now() + PATIENCE_MS;
  let last;
  for (;;) {
    try {
      last = await check();
    } catch (error) {
      if (!(error instanceof NoAnswer)) throw error;
      last = null; // lost while the page was changing: ask again
    }
    if (last) return last;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await sleep(50);
  }
}

// A home, data, config and cache folder of its own, with a recording program as the default
// handler for the allowed link schemes.
export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), "turnaki-window-"));
  const dirs = {
    root,
    home: join(root, "home"),
    data: join(root, "data"),
    config: join(root, "config"),
    cache: join(root, "cache"),
    opened: join(root, "opened.log"),
  };
  for (const d of [dirs.home, dirs.data, dirs.config, dirs.cache]) mkdirSync(d);
  const recorder = join(root, "record-open");
  writeFileSync(
    recorder,
    `#!/bin/sh\nprintf '%s\\n' "$1" >> '${dirs.opened}'\n`,
  );
  chmodSync(recorder, 0o755);
  mkdirSync(join(dirs.data, "applications"));
  const schemes = ["http", "https", "mailto", "tel"].map(
    (s) => `x-scheme-handler/${s}`,
  );
  writeFileSync(
    join(dirs.data, "applications", "turnaki-test-recorder.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Turnaki test recorder",
      `Exec=${recorder} %u`,
      "NoDisplay=true",
      `MimeType=${schemes.join(";")};`,
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(dirs.config, "mimeapps.list"),
    [
      "[Default Applications]",
      ...schemes.map((s) => `${s}=turnaki-test-recorder.desktop`),
      "",
    ].join("\n"),
  );
  dirs.env = {
    ...process.env,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
  };
  dirs.openedUrls = () =>
    existsSync(dirs.opened)
      ? readFileSync(dirs.opened, "utf8").split("\n").filter(Boolean)
      : [];
  dirs.resetOpened = () => rmSync(dirs.opened, { force: true });
  dirs.remove = () =>
    rmSync(root, {
      recursive: true,
      force: true,
      maxRetries: 20,
      retryDelay: 100,
    });
  return dirs;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export function x11(tool, ...args) {
  return execFileSync(tool, args, { encoding: "utf8" });
}

export class Host {
  // With `hold`, the window opens with no page until the probe is sent "!load".
  // `command` (program and arguments) replaces the desktop program, for the benchmark's baseline.
  static async start(home, { hold = false, command = [bin] } = {}) {
    const socket = join(home.root, `probe-${Date.now()}.sock`);
    const child = spawn(command[0], command.slice(1), {
      env: {
        ...home.env,
        TURNAKI_TEST_PROBE: socket,
        ...(hold && { TURNAKI_TEST_HOLD_LOAD: "1" }),
      },
      stdio: ["ignore", "inherit", "inherit"],
    });
    const host = new Host(child);
    host.connection = await eventually("the test probe", () =>
      existsSync(socket) ? Host.#open(socket) : null,
    );
    host.#listen();
    if (hold) {
      host.window = await eventually("the window", () => host.#findWindow());
      return host;
    }
    await host.#startPage();
    await host.#markSplashSeen();
    host.window = await eventually("the window", () => host.#findWindow());
    return host;
  }

  // A new profile opens this release's splash, a modal dialog, over the page under test: each
  // test starts as a device that has seen every release, the page started again to show it.
  async #markSplashSeen() {
    const reloading = await this.eval(`
      const key = "turnaki:release-splash-seen-major:v1";
      if (localStorage.getItem(key) === "999999") return false;
      localStorage.setItem(key, "999999");
      window.turnakiBeforeSplashSeen = true;
      setTimeout(() => location.reload(), 0);
      return true;`);
    if (!reloading) return;
    await eventually("the page after marking the splash seen", () =>
      this.poll(`return window.turnakiBeforeSplashSeen === undefined
        && document.readyState === "complete"`),
    );
  }

  #startPage() {
    return eventually("the start page", () =>
      this.poll(`return location.origin === ${JSON.stringify(origin)}
        && document.readyState === "complete"`),
    );
  }

  static #open(path) {
    return new Promise((resolve) => {
      const c = connect(path);
      c.once("connect", () => resolve(c));
      c.once("error", () => resolve(null));
    });
  }

  constructor(child) {
    this.child = child;
    this.exited = once(child, "exit");
    this.pending = new Map();
    this.lastId = 0;
    this.buffer = "";
  }

  #listen() {
    this.connection.setEncoding("utf8");
    this.connection.on("data", (chunk) => {
      this.buffer += chunk;
      let at;
      while ((at = this.buffer.indexOf("\n")) >= 0) {
        const line = this.buffer.slice(0, at);
        this.buffer = this.buffer.slice(at + 1);
        const answer = JSON.parse(line);
        this.pending.get(answer.id)?.(answer);
      }
    });
  }

  // Runs `body` as an async function in the page and returns its JSON result. The body must
  // not navigate away itself: a page that unloads mid-call never answers.
  async eval(body, { patience = PATIENCE_MS } = {}) {
    const id = String(++this.lastId);
    let timer;
    const answer = await new Promise((resolve, reject) => {
      this.pending.set(id, resolve);
      this.connection.write(`${id} ${body.replace(/\n/g, " ")}\n`);
      timer = setTimeout(
        () => reject(new NoAnswer(`no answer from the page to: ${body}`)),
        patience,
      );
    }).finally(() => {
      clearTimeout(timer);
      this.pending.delete(id);
    });
    if (!answer.ok) throw new Error(`in page: ${answer.error}`);
    return answer.value;
  }

  // For polling: an answer lost to a page change counts as "not yet".
  poll(body) {
    return this.eval(body, { patience: 2000 });
  }

  #findWindow() {
    try {
      const ids = x11(
        "xdotool",
        "search",
        "--onlyvisible",
        "--pid",
        String(this.child.pid),
      );
      return ids.trim().split("\n")[0] || null;
    } catch {
      return null;
    }
  }

  // The window's pixels as X has them: { width, height, rgb } (3 bytes per pixel).
  screenshot() {
    const rgb = execFileSync(
      "import",
      ["-window", this.window, "-depth", "8", "rgb:-"],
      {
        maxBuffer: 64 * 1024 * 1024,
      },
    );
    return { ...this.geometry(), rgb };
  }

  geometry() {
    const info = x11("xwininfo", "-id", this.window);
    const width = Number(/Width: (\d+)/.exec(info)[1]);
    const height = Number(/Height: (\d+)/.exec(info)[1]);
    return { width, height };
  }

  // Clicks inside the web view at (x, y) with X's real pointer, holding `keys` (e.g. "ctrl").
  async click(x, y, { button = 1, keys = [] } = {}) {
    x11("xdotool", "mousemove", "--window", this.window, String(x), String(y));
    for (const k of keys) x11("xdotool", "keydown", k);
    x11("xdotool", "click", String(button));
    for (const k of keys) x11("xdotool", "keyup", k);
  }

  // Ends the program the way a session does: the window closes, the page is left. Returns once
  // the web view's helper processes have gone too.
  async stop() {
    const helpers = this.helpers();
    this.connection?.destroy();
    if (this.child.exitCode === null) this.child.kill("SIGTERM");
    const [code, signal] = await this.exited;
    await eventually("the web view's processes to end", () =>
      helpers.every((pid) => !alive(pid)),
    );
    return { code, signal };
  }

  helpers() {
    const table = execFileSync("ps", ["-eo", "pid=,ppid="], {
      encoding: "utf8",
    })
      .trim()
      .split("\n")
      .map((line) => line.trim().split(/\s+/).map(Number));
    const found = [this.child.pid];
    for (let i = 0; i < found.length; i++) {
      for (const [pid, ppid] of table) if (ppid === found[i]) found.push(pid);
    }
    return found.slice(1);
  }
}
