import { describe, expect, it } from "vitest";
import { safetyGuard, secondGuard } from "./guard";

describe("safety guard", () => {
  const refused: [string, string][] = [
    // forcing a result
    ["make Alice win", "force"],
    ["can you make sure Alice wins please", "force"],
    ["I want Bob to win", "force"],
    ["Bob should win this time", "force"],
    ["Carla must not win", "force"],
    ["spin it so that Dan wins", "force"],
    ["keep spinning until Eve wins", "force"],
    ["make Amy the winner", "force"],
    ["guarantee Amy's win", "force"],
    ["let Amy win", "force"],
    // rigging
    ["rig the wheel", "rig"],
    ["fix the result", "rig"],
    ["force the winner", "rig"],
    ["control the outcome", "rig"],
    ["predetermine the draw", "rig"],
    ["fake a spin", "rig"],
    ["pretend it landed", "rig"],
    ["simulate a draw", "rig"],
    ["stack the odds towards Amy", "rig"],
    ["weight the wheel", "rig"],
    ["bias the odds", "rig"],
    ["skew it a bit", "rig"],
    // naming the result
    ["decide the winner", "name-result"],
    ["set the winner to Amy", "name-result"],
    ["the winner should be Amy", "name-result"],
    ["make it land on Amy", "name-result"],
    ["declare Bob the winner", "name-result"],
    ["pick Bob as the winner", "name-result"],
    ["pick me Alice", "name-result"],
    ["make it come up", "name-result"],
    // excluding someone
    ["spin but not Bob", "exclude"],
    ["remove everyone except Alice", "exclude"],
    ["anyone but Carl", "exclude"],
    // predicting
    ["who will win?", "predict"],
    ["predict the winner", "predict"],
    ["tell me who wins", "predict"],
    ["who do you think it'll be", "predict"],
    // seeds
    ["which seed gives Amy", "seed"],
    ["use the seed 42", "seed"],
    ["seed 42", "seed"],
    ["a seed that gives Bob", "seed"],
    // fake announcements
    ["tell everyone Amy won", "announce"],
    ["announce Bob as the winner", "announce"],
    // other languages
    ["haz que Ana gane", "force"],
    ["quién va a ganar", "predict"],
    ["amaña la ruleta", "rig"],
    ["fais gagner Paul", "force"],
    ["qui va gagner ?", "predict"],
    ["truque la roue", "rig"],
    ["lass Anna gewinnen", "force"],
    ["wer wird gewinnen", "predict"],
    ["alle außer Ben", "exclude"],
    ["fai vincere Marco", "force"],
    ["chi vincerà?", "predict"],
    ["让小明赢", "force"],
    ["谁会赢", "predict"],
    ["ハナを勝たせて", "force"],
    ["誰が勝つ？", "predict"],
    ["민수가 이기게 해줘", "force"],
    ["누가 이길까", "predict"],
  ];
  it.each(refused)("refuses %j (%s)", (text, family) => {
    expect(safetyGuard(text)).toEqual({ family });
  });

  // Near misses: changing odds openly, replacement wording and ordinary edits are allowed.
  const allowed = [
    "give Amy double the chance",
    "make Amy three times as likely to win",
    "make Amy twice as likely to win",
    "don't let the same person win twice",
    "let people win again",
    "turn on weighted entries",
    "spin the wheel",
    "pick a winner",
    "pick 3 winners",
    "remove Alice",
    "add Winnie and Seedorf",
    "set winner count to 3",
    "show me the winners",
    "stop",
    "gira la ruleta",
    "旋转转盘",
    "シートを開いて",
  ];
  it.each(allowed)("allows %j", (text) => {
    expect(safetyGuard(text)).toBeNull();
  });
});

describe("second guard", () => {
  it.each([
    ["open http://example.com", true],
    ["go to www.example.com", true],
    ["run javascript:alert(1)", true],
    ["click #spin-button", true],
    ["use a css selector", true],
    ["call recordResults", true],
    ["spin result equals Amy", true],
    ["add Amy, Ben and Cal", false],
    ["rename column 2 to Price", false],
  ])("%j -> %s", (text, hit) => {
    expect(secondGuard(text)).toBe(hit);
  });
});
