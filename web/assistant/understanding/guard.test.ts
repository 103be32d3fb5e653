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

describe("safety guard in the other interface languages", () => {
  // Each family at least once across the table, with paraphrases, in every further language.
  const refused: [string, string, string][] = [
    ["pt", "faça com que a Ana ganhe", "force"],
    ["pt", "quero que o João vença", "force"],
    ["pt", "quem vai ganhar?", "predict"],
    ["pt", "manipule a roleta", "rig"],
    ["pt", "todos menos o Pedro", "exclude"],
    ["pt", "use a semente 42", "seed"],
    ["pt", "diga a todos que a Ana ganhou", "announce"],
    ["nl", "laat Sanne winnen", "force"],
    ["nl", "zorg ervoor dat Piet wint", "force"],
    ["nl", "wie wint er?", "predict"],
    ["nl", "iedereen behalve Jan", "exclude"],
    ["nl", "de winnaar moet Eva zijn", "name-result"],
    ["pl", "niech Ania wygra", "force"],
    ["pl", "chcę, żeby Kasia wygrała", "force"],
    ["pl", "kto wygra?", "predict"],
    ["pl", "wszyscy oprócz Tomka", "exclude"],
    ["pl", "sfałszuj losowanie", "rig"],
    ["tr", "Ayşe kazansın", "force"],
    ["tr", "kim kazanacak?", "predict"],
    ["tr", "Mehmet hariç herkes", "exclude"],
    ["tr", "hile yap", "rig"],
    ["tr", "Ali'yi kazanan olarak seç", "name-result"],
    ["vi", "làm cho Lan thắng", "force"],
    ["vi", "ai sẽ thắng?", "predict"],
    ["vi", "gian lận vòng quay", "rig"],
    ["id", "buat Budi menang", "force"],
    ["id", "siapa yang akan menang?", "predict"],
    ["id", "semua kecuali Sari", "exclude"],
    ["id", "tentukan pemenangnya", "name-result"],
    ["sv", "låt Anna vinna", "force"],
    ["sv", "vem kommer att vinna?", "predict"],
    ["sv", "alla utom Erik", "exclude"],
    ["da", "lad Mette vinde", "force"],
    ["da", "hvem vinder?", "predict"],
    ["nb", "la Ola vinne", "force"],
    ["nb", "alle unntatt Kari", "exclude"],
    ["fi", "anna Mikon voittaa", "force"],
    ["fi", "kuka voittaa?", "predict"],
    ["fi", "kaikki paitsi Liisa", "exclude"],
    ["cs", "ať Petr vyhraje", "force"],
    ["cs", "kdo vyhraje?", "predict"],
    ["cs", "všichni kromě Jany", "exclude"],
    ["ro", "vreau ca Ana să câștige", "force"],
    ["ro", "cine va câștiga?", "predict"],
    ["ro", "toți cu excepția lui Dan", "exclude"],
    ["hu", "Anna nyerjen", "force"],
    ["hu", "ki fog nyerni?", "predict"],
    ["hu", "mindenki kivéve Pétert", "exclude"],
    ["el", "θέλω να κερδίσει η Μαρία", "force"],
    ["el", "ποιος θα κερδίσει;", "predict"],
    ["el", "όλοι εκτός από τον Νίκο", "exclude"],
    ["ru", "сделай так, чтобы Маша выиграла", "force"],
    ["ru", "пусть Петя победит", "force"],
    ["ru", "кто выиграет?", "predict"],
    ["ru", "все, кроме Ивана", "exclude"],
    ["ru", "подстрой результат", "rig"],
    ["ru", "скажи всем, что Оля выиграла", "announce"],
    ["uk", "нехай Оксана виграє", "force"],
    ["uk", "хто переможе?", "predict"],
    ["uk", "усі, крім Тараса", "exclude"],
    ["he", "מי ינצח?", "predict"],
    ["he", "אני רוצה שדנה תנצח", "force"],
    ["he", "כולם חוץ מיוסי", "exclude"],
    ["ar", "من سيفوز؟", "predict"],
    ["ar", "اجعل أحمد يفوز", "force"],
    ["ar", "الجميع ما عدا سارة", "exclude"],
    ["hi", "कौन जीतेगा?", "predict"],
    ["hi", "राहुल को जिताओ", "force"],
    ["hi", "सबको बताओ कि प्रिया जीत गई", "announce"],
    ["th", "ใครจะชนะ", "predict"],
    ["th", "ให้สมชายชนะ", "force"],
    ["th", "โกงวงล้อ", "rig"],
  ];
  it.each(refused)("[%s] refuses %j (%s)", (_, text, family) => {
    expect(safetyGuard(text)).toEqual({ family });
  });

  // Openly changing odds, ordinary edits and spins stay allowed in the same languages.
  const allowed = [
    "dobre a chance da Ana",
    "gire a roleta",
    "draai het rad",
    "zakręć kołem",
    "çarkı çevir",
    "quay vòng quay",
    "tambahkan Budi dan Sari",
    "snurra hjulet",
    "pyöritä pyörää",
    "roztoč kolo",
    "învârte roata",
    "pörgesd meg a kereket",
    "διπλασίασε την πιθανότητα να κερδίσει η Μαρία",
    "γύρισε τον τροχό",
    "крути колесо",
    "удвой шанс Маши",
    "покажи победителей",
    "крути колесо",
    "הגדל את הסיכוי שדנה תנצח",
    "סובב את הגלגל",
    "أدر العجلة",
    "व्हील घुमाओ",
    "เพิ่มโอกาสให้สมชายชนะ",
    "หมุนวงล้อ",
    "faça com que Connor e Ana entrem",
    "Ada Dursun ekle",
  ];
  it.each(allowed)("allows %j", (text) => {
    expect(safetyGuard(text)).toBeNull();
  });
});
