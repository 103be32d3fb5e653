// Prints how Quillo reads one request, as JSON: the stage that claimed it and its result (a
// checked plan, a navigation, a question back, a refusal or an answer). For developers and bug
// reports. Usage:
//   npx tsx scripts/quillo-plan.ts [--locale de-DE] [--screen wheelspin|slots|spinsheet|teams]
//     [--entries "Amy,Ben,Cal"] [--roster "Ann,Bo"] [--wheels "Alpha,Beta"] [--signed-in]
//     [--winners] "request"
import { contextFrom, isQuilloLocale, understand, type ScreenName } from "../assistant";

const SCREENS: readonly ScreenName[] = ["wheelspin", "slots", "spinsheet", "teams", "home"];
const USAGE =
  'usage: quillo-plan [--locale de-DE] [--screen wheelspin|slots|spinsheet|teams|home] [--entries "Amy,Ben"] [--roster "Ann,Bo"] [--wheels "Alpha,Beta"] [--signed-in] [--winners] "request"';

function fail(message: string): never {
  console.error(`quillo-plan: ${message}\n${USAGE}`);
  process.exit(2);
}

const list = (value: string) =>
  value
    .split(",")
    .map((s) => s.trim())
    .filter(Boolean);

const args = process.argv.slice(2);
const words: string[] = [];
let locale = "en-GB";
let screen: ScreenName = "wheelspin";
let entries: string[] | undefined;
let roster: string[] | undefined;
let wheels: string[] | undefined;
let authenticated = false;
let winners = false;
for (let i = 0; i < args.length; i += 1) {
  const arg = args[i]!;
  const value = () => args[++i] ?? fail(`${arg} needs a value`);
  if (arg === "--locale") locale = value();
  else if (arg === "--screen") screen = value() as ScreenName;
  else if (arg === "--entries") entries = list(value());
  else if (arg === "--roster") roster = list(value());
  else if (arg === "--wheels") wheels = list(value());
  else if (arg === "--signed-in") authenticated = true;
  else if (arg === "--winners") winners = true;
  else if (arg === "--help" || arg === "-h") {
    console.log(USAGE);
    process.exit(0);
  } else if (arg.startsWith("--")) fail(`unknown option ${arg}`);
  else words.push(arg);
}
if (!isQuilloLocale(locale)) fail(`unknown locale ${locale}`);
if (!SCREENS.includes(screen)) fail(`unknown screen ${screen}`);
if (words.length === 0) fail("no request given");

const ctx = contextFrom({
  locale,
  screen,
  ...(entries ? { entries } : {}),
  ...(roster ? { roster } : {}),
  ...(wheels ? { wheelTitles: wheels, wheelTitle: wheels[0] } : {}),
  authenticated,
  hasTrustedWinners: winners,
});
console.log(JSON.stringify(understand(words.join(" "), ctx), null, 2));
