// Quillo's executor against the real wheel store and the studio's own spin: plans read from
// typed requests, edits through the store's operations, draws with receipts that check.
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import {
  PlanExecutor,
  contextFrom,
  registerTrustedController,
  understand,
  type ConfirmationRequest,
  type Plan,
} from "../../assistant";
import { verifyDraw } from "../../engine";
import {
  activeWheel,
  registerWheelAnimator,
  useWheelLibrary,
  type WheelAnimator,
} from "../../wheel";
import { quilloTrustedSpin, quilloWheelController } from "./quilloWheel";

const obedient: WheelAnimator = { spin: (target) => Promise.resolve(target.text) };
let cleanup: (() => void)[] = [];

function wheelWith(texts: string[]) {
  const wheel = useWheelLibrary.getState().createWheel("Class", texts);
  cleanup.push(registerWheelAnimator(wheel.id, obedient));
  return wheel.id;
}

const current = () => activeWheel()!;

/** The plan Quillo reads from a request on the wheel now on screen. */
function planFor(text: string): Plan {
  const wheel = current();
  const reading = understand(
    text,
    contextFrom({ entries: wheel.entries.map((e) => e.text), wheelTitle: wheel.title }),
  );
  if (reading.stage !== "grammar" || reading.result.kind !== "plan")
    throw new Error(`no plan for ${text}`);
  // The reading names entries "e1", "e2", …: the wheel's own ids stand in for them.
  const ids = new Map(wheel.entries.map((e, i) => [`e${i + 1}`, e.id]));
  return JSON.parse(
    JSON.stringify(reading.result.plan).replace(/"e(\d+)"/g, (m, n: string) =>
      JSON.stringify(ids.get(`e${n}`) ?? m),
    ),
  ) as Plan;
}

beforeEach(() => {
  useWheelLibrary.getState().replaceAll({});
  cleanup.push(
    registerTrustedController("wheel-controller", quilloWheelController),
    registerTrustedController("trusted-spin-executor", quilloTrustedSpin),
  );
});

afterEach(() => {
  for (const undo of cleanup) undo();
  cleanup = [];
});

describe("running plans through the wheel store", () => {
  test("add Ann and Ben then spin: both are added and the spin's receipt checks", async () => {
    wheelWith(["Cal"]);
    const executor = new PlanExecutor();
    const result = await executor.execute(planFor("add Ann and Ben then spin"));
    expect(result.status).toBe("completed");
    const wheel = current();
    expect(wheel.entries.map((e) => e.text)).toEqual(["Cal", "Ann", "Ben"]);
    const spin = wheel.history[0]!;
    expect(verifyDraw(spin.record!, spin.recordInputs!).valid).toBe(true);
    expect(result.changed).toEqual(["addWheelEntries"]);
  });

  test("give Amy double the chance asks with the odds before and after; undo restores", async () => {
    wheelWith(["Amy", "Ben", "Cal"]);
    const before = structuredClone(current());
    const executor = new PlanExecutor();
    const asked: ConfirmationRequest[] = [];
    const result = await executor.execute(planFor("give Amy double the chance"), {
      requestConfirmation: (request) => {
        asked.push(request);
        return Promise.resolve(true);
      },
    });
    expect(result.status).toBe("completed");
    expect(asked).toHaveLength(1);
    const fairness = asked[0]!.fairness!;
    expect(fairness.changes.map((c) => c.kind)).toEqual(["entryWeight", "weightedEntries"]);
    expect(current().entries[0]!.weight).toBe(2);
    expect(executor.sessionState().canUndo).toBe(true);

    const undo = await executor.execute({
      schemaVersion: "1",
      actions: [{ version: "1", type: "undoLastAction", args: {} }],
    });
    expect(undo.status).toBe("completed");
    expect(current().entries).toEqual(before.entries);
    expect(current().settings).toEqual(before.settings);
  });

  test("a no to the confirmation changes nothing", async () => {
    wheelWith(["Amy", "Ben"]);
    const before = structuredClone(current());
    const result = await new PlanExecutor().execute(planFor("give Amy double the chance"), {
      requestConfirmation: () => Promise.resolve(false),
    });
    expect(result.status).toBe("cancelled");
    expect(current()).toEqual(before);
  });

  test("remove alice removes exact case-folded matches only", async () => {
    wheelWith(["Alice", "alice", "Alicia", "Bob"]);
    const result = await new PlanExecutor().execute(planFor("remove alice"), {
      requestConfirmation: (request) => {
        expect(request.affectedEntries).toEqual(["Alice", "alice"]);
        return Promise.resolve(true);
      },
    });
    expect(result.status).toBe("completed");
    expect(current().entries.map((e) => e.text)).toEqual(["Alicia", "Bob"]);
  });

  test("undo keeps an edit made by hand since, and never removes a spun wheel", async () => {
    wheelWith(["Amy", "Ben"]);
    const executor = new PlanExecutor();
    await executor.execute(planFor("add Cal and Dee"));
    useWheelLibrary.getState().renameWheel(current().id, "Renamed by hand");
    await executor.execute({
      schemaVersion: "1",
      actions: [{ version: "1", type: "undoLastAction", args: {} }],
    });
    expect(current().entries.map((e) => e.text)).toEqual(["Amy", "Ben"]);
    expect(current().title).toBe("Renamed by hand");

    const made = await executor.execute({
      schemaVersion: "1",
      actions: [
        { version: "1", type: "createWheel", args: { title: "Fresh" } },
        {
          version: "1",
          type: "addWheelEntries",
          args: { wheelId: "__ACTIVE__", entries: ["X", "Y"] },
        },
      ],
    });
    expect(made.status).toBe("completed");
    cleanup.push(registerWheelAnimator(current().id, obedient));
    await executor.execute(planFor("spin the wheel"));
    const undoOnce = {
      schemaVersion: "1",
      actions: [{ version: "1", type: "undoLastAction", args: {} }],
    } as const;
    expect((await executor.execute(undoOnce)).status).toBe("completed");
    const refused = await executor.execute(undoOnce);
    expect(refused.failures[0]?.code).toBe("undo-would-remove-spin");
    expect(current().title).toBe("Fresh");
    expect(current().history).toHaveLength(1);
  });

  test("the 21st undoable edit drops the oldest frame", async () => {
    wheelWith(["Amy"]);
    const executor = new PlanExecutor();
    for (let i = 0; i < 21; i += 1) await executor.execute(planFor(`add N${i}`));
    expect(executor.sessionState().undoDepth).toBe(20);
    expect(executor.sessionState().undoTopId).toBe(21);
  });

  test("a stop during a spin lets the spin finish and drops the later steps", async () => {
    const id = wheelWith(["Amy", "Ben"]);
    let land: (text: string) => void = () => {};
    cleanup.push(
      registerWheelAnimator(id, {
        spin: (target) =>
          new Promise<string>((resolve) => {
            land = () => resolve(target.text);
          }),
      }),
    );
    const stop = new AbortController();
    const running = new PlanExecutor().execute(planFor("spin the wheel then add Cal"), {
      signal: stop.signal,
      onEvent: (e) => {
        if (e.type === "assist:action-started" && e.actionType === "spinWheel")
          queueMicrotask(() => stop.abort());
      },
    });
    const result = await running;
    expect(result.status).toBe("cancelled");
    land("");
    await new Promise((r) => setTimeout(r, 0));
    expect(current().history).toHaveLength(1);
    expect(current().entries.map((e) => e.text)).toEqual(["Amy", "Ben"]);
  });

  test("share link and live room steps answer with their not-available codes", async () => {
    wheelWith(["Amy", "Ben"]);
    const result = await new PlanExecutor().execute({
      schemaVersion: "1",
      actions: [
        { version: "1", type: "explainShareLinks", args: {} },
        { version: "1", type: "getLiveRoomStatus", args: {} },
      ],
    });
    expect(result.failures.map((f) => f.code)).toEqual([
      "shares-unavailable",
      "live-rooms-unavailable",
    ]);
  });
});
