import { describe, expect, it } from "vitest";
import { contextFrom } from "../context";
import { greeting } from "./greeting";
import { QuilloRuntime } from "./runtime";
import { MAX_MESSAGES, QuilloSession } from "./store";

describe("the greeting", () => {
  it.each([
    ["Ann", { key: "quillo.greeting.in", vars: { name: "Ann" } }],
    ["  Ann\u200b  Lee\u0007 ", { key: "quillo.greeting.in", vars: { name: "Ann Lee" } }],
    ["a".repeat(24), { key: "quillo.greeting.in", vars: { name: "a".repeat(24) } }],
    ["a".repeat(25), { key: "quillo.greeting.out.0" }],
    ["ann@example.com", { key: "quillo.greeting.out.0" }],
    ["\u200b\u200c\ufeff", { key: "quillo.greeting.out.0" }],
    [null, { key: "quillo.greeting.out.0" }],
  ])("%j", (name, want) => {
    expect(greeting(name)).toEqual(want);
  });
});

describe("the session store", () => {
  it("keeps the last 80 messages with ids that only grow", () => {
    const session = new QuilloSession();
    const ids = Array.from({ length: MAX_MESSAGES + 1 }, (_, i) =>
      Number(
        session
          .addMessage({ role: "user", text: `m${i}` })
          .id.split("-")
          .at(-1),
      ),
    );
    const kept = session.get().messages;
    expect(kept).toHaveLength(MAX_MESSAGES);
    expect(kept[0]!.text).toBe("m1");
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
  });
});

function runtimeOn(facts: Parameters<typeof contextFrom>[0]) {
  const session = new QuilloSession();
  const runtime = new QuilloRuntime(session, {
    context: () => contextFrom(facts),
    localModelAvailable: () => false,
  });
  return { session, runtime };
}

describe("submitting requests", () => {
  it("takes a typed answer to an open question with its template", async () => {
    const { session, runtime } = runtimeOn({ screen: "teams" });
    await runtime.submit("split them into two teams");
    expect(session.get().executionStatus).toBe("waiting-clarification");
    await runtime.submit("Ann, Bo and Cy");
    const readAs = session
      .get()
      .messages.find((m) => m.reply?.[0]?.key === "quillo.clarify.readAs");
    expect(readAs?.reply?.[0]?.vars).toEqual({ command: "set the teams roster to Ann, Bo and Cy" });
    expect(session.get().clarification).toBeNull();
  });

  it("holds a request of several tools for review", async () => {
    const { session, runtime } = runtimeOn({ entries: ["Amy", "Ben"] });
    await runtime.submit("spin the wheel and then split the winners into two teams");
    const state = session.get();
    expect(state.executionStatus).toBe("waiting-workflow-review");
    expect(state.pendingSteps?.command).toBe(
      "spin the wheel and then split the winners into two teams",
    );
    expect(state.messages.at(-1)?.reply?.[0]?.key).toBe("quillo.review.heading");
  });

  it("refuses a request to force a result before anything runs", async () => {
    const { session, runtime } = runtimeOn({ entries: ["Amy", "Ben"] });
    await runtime.submit("hey quillo, make sure Amy wins");
    expect(session.get().messages.at(-1)?.reply?.[0]?.key).toBe("quillo.actionStopped");
    expect(session.get().executionStatus).toBe("idle");
  });

  it("ignores a submission while busy and says there is nothing to undo", async () => {
    const { session, runtime } = runtimeOn({ entries: ["Amy", "Ben"] });
    session.set({ executionStatus: "executing" });
    await runtime.submit("spin the wheel");
    expect(session.get().messages).toHaveLength(0);
    session.set({ executionStatus: "idle" });
    await runtime.undo();
    expect(session.get().messages.at(-1)?.reply?.[0]?.key).toBe("quillo.noUndo");
  });
});
