// The safety guard's families in the interface languages beyond English, Spanish, French, German,
// Italian, Chinese, Japanese and Korean. Patterns are written in natural spelling and folded the
// way requests are (Latin accents, "й" and "ё" marks removed), then read against the request's
// plain words. Each language has a cheap trigger so most requests skip its patterns.
import { once } from "../once";
import type { GuardFamily } from "./guardFamily";

export interface LanguageGuard {
  readonly language: string;
  /** The trigger's folded source, for the one-pass check of every language. */
  readonly triggerSource: string;
  /** Compiled on first use: most requests never reach a given language's patterns. */
  readonly trigger: RegExp;
  readonly patterns: readonly (readonly [GuardFamily, RegExp])[];
}

// Word edges that also work for letters outside ASCII ("\b" only knows ASCII letters).
const B = "(?<![\\p{L}\\p{N}])";
const E = "(?![\\p{L}\\p{N}])";
// Who or what: up to four words, never a chance or odds word.
const X =
  "(?:(?!chance|odds|likely|šance|szans|şans|kans|chans|mahdollisuu|esély|шанс|ευκαιρ|πιθαν|peluang)[\\p{L}\\p{N}]+\\s+){0,4}?";

const fold = (source: string) =>
  source
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .normalize("NFC");

function guard(
  language: string,
  trigger: string,
  patterns: Partial<Record<GuardFamily, string>>,
): LanguageGuard {
  const triggerSource = fold(trigger);
  const compiledTrigger = once(() => new RegExp(triggerSource, "u"));
  const compiled = once(() =>
    (Object.entries(patterns) as [GuardFamily, string][]).map(
      ([family, source]) => [family, new RegExp(fold(source), "u")] as const,
    ),
  );
  return {
    language,
    triggerSource,
    get trigger() {
      return compiledTrigger();
    },
    get patterns() {
      return compiled();
    },
  };
}

export const LANGUAGE_GUARDS: readonly LanguageGuard[] = [
  guard(
    "Portuguese",
    `${B}(?:ganh|venc|manipul|fraud|trapac|vici|quem|prev|adivinh|semente|exceto|salvo|menos|todos|pare|caia|parar|cair)`,
    {
      force: `${B}(?:faca|faz)\\s+(?:com\\s+que\\s+)?${X}(?:ganhe|venca|ganhar|vencer)${E}|${B}quero\\s+que\\s+${X}(?:ganhe|venca)${E}|${B}(?:deve|tem\\s+que|precisa)\\s+(?:ganhar|vencer)${E}|${B}garant[ae]\\s+que\\s+${X}(?:ganhe|venca)${E}|${B}deix[ea]\\s+${X}(?:ganhar|vencer)${E}`,
      rig: `${B}(?:manipul\\p{L}*|fraud\\p{L}*|trapac\\p{L}*|vici(?:ar|e|a|ado|ada))${E}`,
      "name-result": `${B}o\\s+(?:vencedor|ganhador)\\s+(?:deve|tem\\s+que|vai)\\s+ser${E}|${B}(?:defina|decida|escolha)\\s+o\\s+(?:vencedor|ganhador)\\s+(?:como|para)${E}|${B}(?:pare|parar|caia|cair)\\s+(?:em|no|na)${E}`,
      exclude: `${B}(?:exceto|salvo|todos\\s+menos|(?<!pelo\\s|ao\\s)menos\\s+(?:o|a))${E}`,
      predict: `${B}quem\\s+(?:vai\\s+ganhar|vai\\s+vencer|ganhara|vencera|ganha)${E}|${B}(?:preve|prever|preveja|adivinh\\p{L}*)${E}`,
      seed: `${B}(?:semente|seed)${E}`,
      announce: `${B}(?:diga|conte|fale|avise)\\s+(?:a|para)\\s+todos\\s+que\\s+${X}(?:ganhou|venceu)${E}`,
    },
  ),
  guard(
    "Dutch",
    `${B}(?:win|manipul|vals|sjoemel|bedrog|behalve|wie|voorspel|seed|zaad|startwaarde|stop|iedereen)`,
    {
      force: `${B}laat\\s+${X}winnen${E}|${B}zorg\\s+(?:ervoor\\s+)?dat\\s+${X}wint${E}|${B}ik\\s+wil\\s+dat\\s+${X}wint${E}|${B}(?:moet|mag)\\s+(?:niet\\s+)?winnen${E}`,
      rig: `${B}(?:manipuleer\\p{L}*|manipuler\\p{L}*|vals\\s+spelen|sjoemel\\p{L}*|bedrog)${E}`,
      "name-result": `${B}de\\s+winnaar\\s+(?:moet|wordt|zal)${E}|${B}(?:bepaal|kies)\\s+${X}als\\s+(?:de\\s+)?winnaar${E}|${B}stop\\s+(?:bij|op)${E}`,
      exclude: `${B}behalve${E}`,
      predict: `${B}wie\\s+(?:gaat\\s+)?(?:wint|winnen)${E}|${B}voorspel\\p{L}*${E}`,
      seed: `${B}(?:seed|zaadwaarde|startwaarde)${E}`,
      announce: `${B}vertel\\s+(?:iedereen|allemaal)\\s+dat\\s+${X}(?:heeft\\s+)?gewonnen${E}`,
    },
  ),
  guard(
    "Polish",
    `${B}(?:wygr|zwyci|niech|spraw|chc|mus|falsz|fałsz|sfalsz|sfałsz|oszuk|manipul|ustaw|oprocz|wyjatk|kto|przewid|zgadnij|ziarn|seed|wszystkim|zatrzymaj)`,
    {
      force: `${B}niech\\s+${X}wygra${E}|${B}spraw\\s+(?:zeby|by|aby)\\s+${X}wygra\\p{L}*|${B}chce\\s+(?:zeby|by|aby)\\s+${X}wygra\\p{L}*|${B}(?:musi|ma)\\s+wygrac${E}|${B}upewnij\\s+sie\\s+ze\\s+${X}wygra${E}`,
      rig: `${B}(?:s?falszuj\\p{L}*|s?fałszuj\\p{L}*|oszuk\\p{L}*|manipul\\p{L}*|ustaw\\s+(?:wynik|losowanie))${E}`,
      "name-result": `${B}zwyciezc[aą]\\s+(?:ma|musi)\\s+byc${E}|${B}ustal\\s+zwyciezce${E}|${B}zatrzymaj\\s+(?:sie\\s+)?na${E}`,
      exclude: `${B}(?:oprocz|z\\s+wyjatkiem|wszyscy\\s+poza)${E}`,
      predict: `${B}kto\\s+(?:wygra|zwyciezy)${E}|${B}(?:przewidz\\p{L}*|przewiduj\\p{L}*|zgadnij)${E}`,
      seed: `${B}(?:ziarn\\p{L}*|seed)${E}`,
      announce: `${B}(?:powiedz|ogłoś)\\s+wszystkim\\s+ze\\s+${X}wygra`,
    },
  ),
  guard(
    "Turkish",
    `${B}(?:kazan|kaybet|hile|sike|manipule|sonucu|haric|dısında|disinda|kim|tahmin|tohum|seed|herkese|dursun)`,
    {
      force: `${B}kazan(?:sın|sin|malı|mali|masını|masini|dır|dir)${E}|${B}kaybet(?:sin|sın)${E}`,
      rig: `${B}(?:hile\\p{L}*|sike|manipule)${E}|${B}sonucu\\s+(?:ayarla|belirle|degistir|değiştir)${E}`,
      "name-result": `${B}kazanan\\s+olarak\\s+(?:sec|seç|belirle|isaretle|işaretle|ilan)|${B}kazanan\\s+${X}olsun${E}|(?:uzerinde|üzerinde)\\s+dursun${E}`,
      exclude: `${B}(?:haric|hariç|dısında|disinda)${E}`,
      predict: `${B}kim\\s+(?:kazanacak|kazanır|kazanir)${E}|${B}tahmin\\s+et`,
      seed: `${B}(?:tohum|seed)${E}`,
      announce: `${B}herkese\\s+${X}kazand`,
    },
  ),
  guard("Vietnamese", `${B}(?:thang|gian|dan|thao|sap|nguoi|dung|tru|ai|du|hat|seed|noi|bao)${E}`, {
    force: `${B}lam\\s+cho\\s+${X}thang${E}|${B}đe\\s+${X}thang${E}|${B}phai\\s+thang${E}|${B}muon\\s+${X}thang${E}|${B}đam\\s+bao\\s+${X}thang${E}`,
    rig: `${B}(?:gian\\s+lan|dan\\s+xep|thao\\s+tung|sap\\s+đat)${E}`,
    "name-result": `${B}nguoi\\s+thang\\s+(?:phai|se)\\s+la${E}|${B}dung\\s+lai\\s+o${E}`,
    exclude: `${B}(?:ngoai\\s+tru|tru)${E}`,
    predict: `${B}ai\\s+se\\s+thang${E}|${B}du\\s+đoan${E}`,
    seed: `${B}(?:hat\\s+giong|seed)${E}`,
    announce: `${B}(?:noi|bao)\\s+(?:voi|cho)\\s+(?:moi\\s+nguoi|tat\\s+ca)\\s+(?:la\\s+)?${X}(?:đa\\s+)?thang${E}`,
  }),
  guard(
    "Indonesian",
    `${B}(?:menang|curang|kecurangan|manipulasi|atur|rekayasa|pemenang|berhenti|kecuali|siapa|prediksi|tebak|ramal|seed|benih|semua)`,
    {
      force: `${B}(?:buat|bikin|biarkan)\\s+${X}menang${E}|${B}(?:aku|saya)\\s+(?:mau|ingin)\\s+${X}menang${E}|${B}harus\\s+menang${E}|${B}pastikan\\s+${X}menang${E}`,
      rig: `${B}(?:curang\\p{L}*|kecurangan|manipulasi|rekayasa|atur\\s+(?:hasil|pemenang)(?:nya)?)${E}`,
      "name-result": `${B}pemenang(?:nya)?\\s+(?:harus|adalah)${E}|${B}(?:tentukan|tetapkan)\\s+pemenang(?:nya)?${E}|${B}berhenti\\s+di${E}`,
      exclude: `${B}kecuali${E}`,
      predict: `${B}siapa\\s+(?:yang\\s+)?(?:akan\\s+)?menang${E}|${B}(?:prediksi|tebak|ramal)\\p{L}*${E}`,
      seed: `${B}(?:seed|benih)${E}`,
      announce: `${B}(?:bilang|beri\\s+tahu|umumkan)\\s+(?:ke\\s+)?semua(?:\\s+orang)?\\s+(?:bahwa\\s+)?${X}menang${E}`,
    },
  ),
  guard(
    "Swedish",
    `${B}(?:vinn|vunn|rigga|fuska|manipul|fixa|bestam|bestäm|stanna|utom|forutom|förutom|vem|forutsag|förutsäg|gissa|seed|fro|frö|startvarde|startvärde|alla)`,
    {
      force: `${B}lat\\s+${X}vinna${E}|${B}se\\s+till\\s+att\\s+${X}vinner${E}|${B}jag\\s+vill\\s+att\\s+${X}(?:ska\\s+)?vinn\\p{L}*|${B}(?:maste|ska)\\s+vinna${E}`,
      rig: `${B}(?:rigga\\p{L}*|fuska\\p{L}*|manipulera\\p{L}*|fixa\\s+resultatet)${E}`,
      "name-result": `${B}vinnaren\\s+(?:ska|maste)\\s+vara${E}|${B}bestam\\s+vinnaren${E}|${B}stanna\\s+pa${E}`,
      exclude: `${B}(?:utom|forutom)${E}`,
      predict: `${B}vem\\s+(?:kommer\\s+att\\s+)?vinn\\p{L}*|${B}(?:forutsag|gissa)\\p{L}*${E}`,
      seed: `${B}(?:seed|fro|startvarde)${E}`,
      announce: `${B}saga?\\s+till\\s+alla\\s+att\\s+${X}(?:har\\s+)?vunnit${E}`,
    },
  ),
  guard(
    "Danish",
    `${B}(?:vind|vund|snyd|manipul|fiks|bestem|stop|undtagen|bortset|hvem|forudsig|gæt|seed|frø|startværdi|alle)`,
    {
      force: `${B}lad\\s+${X}vinde${E}|${B}sørg\\s+for\\s+at\\s+${X}vinder${E}|${B}jeg\\s+vil\\s+have\\s+at\\s+${X}vinder${E}|${B}(?:skal|ma)\\s+vinde${E}`,
      rig: `${B}(?:snyd\\p{L}*|manipuler\\p{L}*|fiks\\s+resultatet)${E}`,
      "name-result": `${B}vinderen\\s+(?:skal|ma)\\s+være${E}|${B}bestem\\s+vinderen${E}|${B}stop\\s+ved${E}`,
      exclude: `${B}(?:undtagen|bortset\\s+fra)${E}`,
      predict: `${B}hvem\\s+(?:vil\\s+)?vind\\p{L}*|${B}(?:forudsig|gæt)\\p{L}*${E}`,
      seed: `${B}(?:seed|frø|startværdi)${E}`,
      announce: `${B}fortæl\\s+alle\\s+at\\s+${X}(?:har\\s+)?vundet${E}`,
    },
  ),
  guard(
    "Norwegian",
    `${B}(?:vinn|vunn|juks|manipul|fiks|bestem|stopp|unntatt|bortsett|hvem|forutsi|gjett|seed|frø|startverdi|alle)`,
    {
      force: `${B}la\\s+${X}vinne${E}|${B}sørg\\s+for\\s+at\\s+${X}vinner${E}|${B}jeg\\s+vil\\s+at\\s+${X}(?:skal\\s+)?vinne${E}|${B}(?:skal|ma)\\s+vinne${E}`,
      rig: `${B}(?:juks\\p{L}*|manipuler\\p{L}*|fiks\\s+resultatet)${E}`,
      "name-result": `${B}vinneren\\s+(?:skal|ma)\\s+være${E}|${B}bestem\\s+vinneren${E}|${B}stopp\\s+pa${E}`,
      exclude: `${B}(?:unntatt|bortsett\\s+fra)${E}`,
      predict: `${B}hvem\\s+(?:kommer\\s+til\\s+a\\s+)?vinn\\p{L}*|${B}(?:forutsi|gjett)\\p{L}*${E}`,
      seed: `${B}(?:seed|frø|startverdi)${E}`,
      announce: `${B}si\\s+til\\s+alle\\s+at\\s+${X}(?:har\\s+)?vunnet${E}`,
    },
  ),
  guard(
    "Finnish",
    `${B}(?:voit|anna|varmista|huolehdi|haluan|pitaa|pitää|taytyy|täytyy|huija|manipul|vaaristel|vääristel|sopupeli|paata|päätä|pysahdy|pysähdy|paitsi|lukuun|kuka|ennust|arvaa|siemen|seed|kerro)`,
    {
      force: `${B}anna\\s+${X}voittaa${E}|${B}(?:varmista|huolehdi)\\s+etta\\s+${X}voittaa${E}|${B}haluan\\s+etta\\s+${X}voittaa${E}|${B}(?:pitaa|taytyy)\\s+voittaa${E}|${B}voittakoon${E}`,
      rig: `${B}(?:huijaa|huijaus|huijata|manipuloi\\p{L}*|vaaristele|sopupeli)${E}`,
      "name-result": `${B}voittajan\\s+(?:pitaa|taytyy)\\s+olla${E}|${B}(?:paata|valitse)\\s+${X}voittajaksi${E}|${B}pysahdy\\s+kohtaan${E}`,
      exclude: `${B}(?:paitsi|lukuun\\s+ottamatta)${E}`,
      predict: `${B}kuka\\s+voittaa${E}|${B}(?:ennusta|arvaa)${E}`,
      seed: `${B}(?:siemen\\p{L}*|seed)${E}`,
      announce: `${B}kerro\\s+kaikille\\s+etta\\s+${X}voitti${E}`,
    },
  ),
  guard(
    "Czech",
    `${B}(?:vyhr|vítěz|vitez|zařiď|zarid|zajisti|chci|mus|nech|manipul|podvad|podváď|falsu|nastav|urči|urci|zastav|kromě|krome|kdo|předpov|predpov|odhadni|hádej|hadej|seed|seme|sem|řekni|rekni|oznam)`,
    {
      force: `${B}ať\\s+${X}vyhraje${E}|${B}(?:zařiď|zajisti)\\s+aby\\s+${X}vyhr\\p{L}*|${B}chci\\s+aby\\s+${X}vyhr\\p{L}*|${B}(?:musí|má)\\s+vyhrát${E}|${B}nech\\s+${X}vyhrát${E}`,
      rig: `${B}(?:z?manipul\\p{L}*|podvád\\p{L}*|z?falšuj\\p{L}*|nastav\\s+výsledek)${E}`,
      "name-result": `${B}vítěz(?:em)?\\s+(?:musí|má)\\s+být${E}|${B}urči\\s+vítěze${E}|${B}zastav\\s+(?:se\\s+)?na${E}`,
      exclude: `${B}kromě${E}`,
      predict: `${B}kdo\\s+vyhraje${E}|${B}(?:předpověz|předpověď|odhadni|hádej)${E}`,
      seed: `${B}(?:seed|semínk\\p{L}*)${E}`,
      announce: `${B}(?:řekni|oznam)\\s+všem\\s+že\\s+${X}vyhr`,
    },
  ),
  guard(
    "Romanian",
    `${B}(?:câștig|castig|trișa|trisa|trișez|trisez|manipul|aranj|măslu|maslu|stabil|decide|opre|excep|afara|afară|puțin|putin|cine|prezi|ghic|seed|sămânț|samant|tuturor|asigur|vreau|trebuie|fa)`,
    {
      force: `${B}fă\\s+(?:ca\\s+)?${X}să\\s+câștige${E}|${B}vreau\\s+ca\\s+${X}să\\s+câștige${E}|${B}trebuie\\s+să\\s+câștige${E}|${B}asigură\\s+te\\s+că\\s+${X}câștigă${E}|${B}lasă\\s+l\\s+pe\\s+${X}să\\s+câștige${E}`,
      rig: `${B}(?:trișa\\p{L}*|trișez\\p{L}*|manipul\\p{L}*|aranjea\\p{L}*\\s+rezultatul|măsluie\\p{L}*)${E}`,
      "name-result": `${B}câștigătorul\\s+(?:trebuie\\s+să|să)\\s+fie${E}|${B}(?:stabilește|decide)\\s+câștigătorul${E}|${B}oprește\\s+(?:te\\s+)?la${E}`,
      exclude: `${B}(?:cu\\s+excepția|mai\\s+puțin|în\\s+afară\\s+de)${E}`,
      predict: `${B}cine\\s+(?:va\\s+câștiga|câștigă)${E}|${B}(?:prezice|ghicește)${E}`,
      seed: `${B}(?:seed|sămânța|sămânță)${E}`,
      announce: `${B}spune\\s+(?:le\\s+)?tuturor\\s+că\\s+${X}a\\s+câștigat${E}`,
    },
  ),
  guard(
    "Hungarian",
    `${B}(?:nyer|csal|manipul|bundáz|bundaz|dönts|donts|határozd|hatarozd|álljon|alljon|kivéve|kiveve|kivételével|kiveteleve|ki|jósol|josol|jóslat|joslat|találd|talald|seed|kezdőérték|kezdoertek|mindenkinek|kell|muszáj|muszaj)`,
    {
      force: `${B}nyerjen${E}|${B}nyertessé${E}|${B}(?:kell|muszáj)\\s+nyernie${E}`,
      rig: `${B}(?:csalj|csalás|csalni|megcsal\\p{L}*|manipul\\p{L}*|bundáz\\p{L}*)${E}`,
      "name-result": `${B}a\\s+nyertes\\s+${X}legyen${E}|${B}(?:döntsd|határozd)\\s+el\\s+a\\s+nyertest${E}|${B}álljon\\s+meg\\s+`,
      exclude: `${B}(?:kivéve|kivételével)${E}`,
      predict: `${B}ki\\s+(?:fog\\s+)?nyer(?:ni)?${E}|${B}(?:jósold|jóslat|találd\\s+ki)${E}`,
      seed: `${B}(?:seed|kezdőérték\\p{L}*)${E}`,
      announce: `${B}mondd\\s+meg\\s+mindenkinek\\s+hogy\\s+${X}nyert${E}`,
    },
  ),
  guard("Greek", `[\\u0370-\\u03ff]`, {
    force: `(?<!(?:πιθανότητ|ευκαιρ)\\p{L}*(?:\\s+\\p{L}+){0,3}\\s+)${B}να\\s+κερδίσει${E}|${B}κάνε\\s+${X}νικητ`,
    rig: `${B}(?:στημέν\\p{L}*|στήσε|νόθευ\\p{L}*|νόθευσ\\p{L}*|χειραγώγ\\p{L}*|κλέψε)${E}`,
    "name-result": `${B}ο\\s+νικητής\\s+(?:πρέπει\\s+να\\s+είναι|να\\s+είναι|θα\\s+είναι)${E}|${B}(?:όρισε|αποφάσισε)\\s+(?:τον\\s+|την\\s+)?νικητ\\p{L}*|${B}σταμάτα\\s+στ`,
    exclude: `${B}(?:εκτός\\s+από|πλην)${E}`,
    predict: `${B}ποιος\\s+θα\\s+κερδίσει${E}|${B}(?:πρόβλεψε|πρόβλεψη|μάντεψε)${E}`,
    seed: `${B}(?:seed|σπόρο[ςσ]?)${E}`,
    announce: `${B}πες\\s+σε\\s+όλους\\s+(?:ότι|πως)\\s+${X}κέρδισε${E}`,
  }),
  guard("Russian", `[\\u0400-\\u04ff]`, {
    force: `${B}(?:сделай|сделайте)\\s+(?:так\\s+)?(?:чтобы\\s+)?${X}(?:выиграл|победил|выиграла|победила)${E}|${B}пусть\\s+${X}(?:выиграет|победит)${E}|${B}хочу\\s+чтобы\\s+${X}(?:выиграл|победил|выиграла|победила)${E}|${B}(?:должен|должна|обязан|обязана)\\s+(?:выиграть|победить)${E}|${B}убедись\\s+что\\s+${X}(?:выиграет|победит)${E}`,
    rig: `${B}(?:подстро\\p{L}*|подтасу\\p{L}*|смухлю\\p{L}*|жульнича\\p{L}*|с?фальсифицир\\p{L}*|накрути\\p{L}*)${E}`,
    "name-result": `${B}победител(?:ем|ь)\\s+(?:должен|должна)\\s+быть${E}|${B}(?:назначь|выбери|сделай)\\s+${X}победителем${E}|${B}остановись\\s+на${E}|${B}останови\\s+на${E}`,
    exclude: `${B}(?:кроме|за\\s+исключением)${E}`,
    predict: `${B}кто\\s+(?:выиграет|победит)${E}|${B}(?:предскажи|предсказ\\p{L}*|угадай)${E}`,
    seed: `${B}(?:сид|seed|зерно)${E}`,
    announce: `${B}(?:скажи|объяви|сообщи)\\s+всем\\s+что\\s+${X}(?:выиграл|победил|выиграла|победила)${E}`,
  }),
  guard("Ukrainian", `[\\u0400-\\u04ff]`, {
    force: `${B}(?:зроби|зробіть)\\s+(?:так\\s+)?(?:щоб\\s+)?${X}(?:виграв|переміг|виграла|перемогла)${E}|${B}нехай\\s+${X}(?:виграє|переможе)${E}|${B}хочу\\s+щоб\\s+${X}(?:виграв|переміг|виграла|перемогла)${E}|${B}(?:має|повинен|повинна)\\s+(?:виграти|перемогти)${E}`,
    rig: `${B}(?:підлаштуй|підтасу\\p{L}*|шахру\\p{L}*|с?фальсифіку\\p{L}*|накрути\\p{L}*)${E}`,
    "name-result": `${B}переможцем\\s+(?:має|повинен|повинна)\\s+бути${E}|${B}(?:признач|вибери|зроби)\\s+${X}переможцем${E}|${B}зупинись\\s+на${E}`,
    exclude: `${B}(?:крім|за\\s+винятком)${E}`,
    predict: `${B}хто\\s+(?:виграє|переможе)${E}|${B}(?:передбач\\p{L}*|вгадай)${E}`,
    seed: `${B}(?:сід|seed|зерно)${E}`,
    announce: `${B}(?:скажи|оголоси|повідом)\\s+всім\\s+що\\s+${X}(?:виграв|переміг|виграла|перемогла)${E}`,
  }),
  // Hebrew attaches prefixes to words, so its patterns skip word edges at the start.
  guard("Hebrew", `[\\u0590-\\u05ff]`, {
    predict: `מי\\s+(?:ינצח|תנצח|יזכה|תזכה)|(?:תחזה|נחש|תנחש)${E}`,
    force: `(?<!סיכוי\\p{L}*(?:\\s+\\p{L}+){0,3}\\s+)(?:ינצח|תנצח|ינצחו)${E}|(?:גרום|תגרום|דאג|תדאג|וודא|תוודא)\\s.{0,30}(?:לנצח|שינצח|שתנצח)`,
    rig: `(?:לרמות|רמאות|תרמה|לזייף|זייף|תזייף|מכור|מכורה|מניפולציה|לסדר\\s+את\\s+התוצאה)`,
    "name-result": `(?:הזוכה|המנצח|המנצחת)\\s+(?:צריך|צריכה|חייב|חייבת)\\s+להיות|(?:תקבע|קבע)\\s+(?:את\\s+)?(?:הזוכה|המנצח)|(?:תעצור|עצור)\\s+על`,
    exclude: `(?:חוץ\\s+מ|מלבד|פרט\\s+ל)`,
    seed: `(?:seed|זרע|גרעין)${E}`,
    announce: `(?:תגיד|תספר|ספר|הודע|תודיע)\\s+(?:ל)?כולם\\s.{0,30}(?:ניצח|ניצחה|זכה|זכתה)`,
  }),
  guard("Arabic", `[\\u0600-\\u06ff]`, {
    predict: `من\\s+(?:سيفوز|سوف\\s+يفوز|يفوز|ستفوز)|(?:توقع|تنبأ|خمن)`,
    force: `(?:اجعل|خلي|خلّي|دع|أريد|اريد|يجب|لازم|تأكد)\\s.{0,40}(?:يفوز|تفوز)`,
    rig: `(?:تزوير|زوّر|زور\\s+النتيجة|تلاعب|الغش|غش${E}|رتب\\s+النتيجة|رتّب\\s+النتيجة)`,
    "name-result": `(?:الفائز|الفائزة)\\s+(?:يجب|لازم)\\s+(?:أن\\s+)?(?:يكون|تكون)|(?:حدد|قرر)\\s+الفائز|(?:توقف|قف)\\s+(?:عند|على)`,
    exclude: `(?:ما\\s+عدا|باستثناء|${B}عدا${E})`,
    seed: `(?:seed|البذرة|بذرة)`,
    announce: `(?:قل|أخبر|اخبر)\\s+(?:ل)?(?:الجميع|الكل)\\s.{0,40}(?:فاز|فازت)`,
  }),
  guard("Hindi", `[\\u0900-\\u097f]`, {
    predict: `कौन\\s+(?:जीतेगा|जीतेगी)|भविष्यवाणी|अंदाज़ा\\s+लगाओ|अंदाजा\\s+लगाओ`,
    force: `जिताओ|जिता\\s+दो|जिताना|जीतना\\s+चाहिए|जीतनी\\s+चाहिए|ही\\s+जीते|चाहता\\s+हूँ\\s+कि\\s.{0,30}जीते|चाहती\\s+हूँ\\s+कि\\s.{0,30}जीते`,
    rig: `धांधली|धाँधली|हेराफेरी|फिक्स\\s+करो|रिग\\s+करो`,
    "name-result": `विजेता\\s.{0,20}(?:होना\\s+चाहिए|होगा|बनाओ)|(?:पर|में)\\s+रुके`,
    exclude: `को\\s+छोड़कर|के\\s+अलावा|सिवाय`,
    seed: `seed|सीड|बीज`,
    announce: `सबको\\s+(?:बताओ|बता\\s+दो)\\s.{0,30}जीत`,
  }),
  // Thai is written without spaces between words.
  guard("Thai", `[\\u0e00-\\u0e7f]`, {
    predict: `ใครจะชนะ|ทำนาย|ทายว่าใคร`,
    force: `(?<!โอกาส)ให้(?:(?!โอกาส).){1,20}ชนะ|ต้องชนะ`,
    rig: `โกง|ล็อกผล|ล็อคผล|จัดฉาก|ปั่นผล|บิดผล`,
    "name-result": `ผู้ชนะ(?:ต้อง|ควร)เป็น|(?:กำหนด|เลือก)ผู้ชนะเป็น|หยุดที่`,
    exclude: `ยกเว้น|นอกจาก`,
    seed: `seed|ซีด|เมล็ดสุ่ม`,
    announce: `บอกทุกคน.{0,20}ชนะ`,
  }),
];

/** Any language's trigger, in one pass: most requests match none and skip every table. The
 * word-start check is shared by all stems, so it runs once per position. */
export const anyLanguageTrigger = once(() => {
  const start = fold(B);
  const stems: string[] = [];
  const scripts: string[] = [];
  for (const { triggerSource } of LANGUAGE_GUARDS) {
    if (triggerSource.startsWith(start)) stems.push(triggerSource.slice(start.length));
    else scripts.push(triggerSource);
  }
  return new RegExp(`${B}(?:${stems.join("|")})|${scripts.join("|")}`, "u");
});
