// The wheel presets shipped with the program: the settings panel's presets section and the
// template gallery both start new wheels from these. Entry texts stay as written in every
// language; titles and descriptions are looked up by key (fan presets share one description).

export interface WheelPreset {
  readonly id: string;
  /** The title's text key; `title` is its English text. */
  readonly titleKey: string;
  readonly title: string;
  readonly descriptionKey: string;
  readonly paletteId: string;
  readonly entries: readonly string[];
}

const FAN_HINT = "templates.fanPresetHint";

const fan = (id: string, title: string, entries: string): WheelPreset => ({
  id,
  titleKey: `preset.${id}.title`,
  title,
  descriptionKey: FAN_HINT,
  paletteId: "turnaki",
  entries: entries.split(", "),
});

const preset = (id: string, title: string, paletteId: string, entries: readonly string[]) => ({
  id,
  titleKey: `preset.${id}.title`,
  title,
  descriptionKey: `preset.${id}.desc`,
  paletteId,
  entries,
});

const list = (entries: string) => entries.split(", ");
const numbered = (prefix: string, labels: readonly string[]) => labels.map((l) => `${prefix} ${l}`);

/** The fan presets first, then the 19 presets, in the order the gallery lists them. */
export const WHEEL_PRESETS: readonly WheelPreset[] = [
  fan(
    "minecraft-build-ideas",
    "Minecraft build ideas",
    "Treehouse, Mountain cabin, Underwater base, Castle, Lighthouse, Village market, Railway station, Greenhouse, Wizard tower, Harbour",
  ),
  fan(
    "pokemon-types",
    "Pokémon types",
    "Normal, Fire, Water, Electric, Grass, Ice, Fighting, Poison, Ground, Flying, Psychic, Bug, Rock, Ghost, Dragon, Dark, Steel, Fairy",
  ),
  fan(
    "rpg-party-roles",
    "RPG party roles",
    "Defender, Healer, Scout, Spellcaster, Ranged attacker, Support",
  ),
  preset(
    "countries",
    "Countries",
    "ocean-lap",
    list(
      "Japan, Germany, Italy, United Kingdom, United States, France, Brazil, Sweden, Spain, Australia, South Korea, Canada",
    ),
  ),
  preset(
    "music-genres",
    "Music Genres",
    "synth",
    list(
      "Pop, Rock, Hip hop, R&B, Electronic, Indie, Jazz, Classical, Country, Metal, Reggae, Soul",
    ),
  ),
  preset(
    "car-manufacturers",
    "Car Manufacturers",
    "forza-night",
    list(
      "Toyota, Ford, BMW, Mercedes-Benz, Honda, Nissan, Porsche, Ferrari, Hyundai, Chevrolet, Volkswagen, Mazda",
    ),
  ),
  preset(
    "movie-genres",
    "Movie Genres",
    "midnight-lux",
    list(
      "Action, Comedy, Drama, Sci-fi, Fantasy, Horror, Thriller, Animation, Documentary, Mystery, Romance, Adventure",
    ),
  ),
  preset(
    "dinner-picker",
    "Dinner Picker",
    "sunset-drive",
    list(
      "Pizza, Burgers, Pasta, Curry, Tacos, Stir fry, Sushi, Salad bowls, Noodles, Breakfast for dinner",
    ),
  ),
  preset(
    "game-night",
    "Game Night",
    "arcade",
    list(
      "Teams, Free for all, One controller swap, No practice round, Random character, Speed round, Best of three, Silent round",
    ),
  ),
  preset(
    "team-names",
    "Team Names",
    "ocean-lap",
    list("Alex, Sam, Jordan, Taylor, Morgan, Casey, Riley, Jamie, Avery, Cameron, Drew, Harper"),
  ),
  preset(
    "giveaway-wheel",
    "Giveaway Wheel",
    "arcade",
    numbered(
      "Entry",
      Array.from({ length: 10 }, (_, i) => String(i + 1).padStart(3, "0")),
    ),
  ),
  preset("raffle-draw", "Raffle Draw", "synth", numbered("Ticket", [..."ABCDEFGH"])),
  preset(
    "world-cup-teams",
    "World Cup Teams",
    "forest-run",
    list(
      "England, Brazil, Argentina, France, Germany, Spain, Portugal, Japan, Morocco, Mexico, Netherlands, Croatia",
    ),
  ),
  preset(
    "premier-league-teams",
    "Premier League Teams",
    "forza-night",
    list(
      "Arsenal, Aston Villa, Chelsea, Everton, Liverpool, Manchester City, Manchester United, Newcastle United, Tottenham Hotspur, West Ham United",
    ),
  ),
  preset(
    "f1-drivers",
    "F1 Drivers",
    "racer",
    list(
      "Max Verstappen, Lando Norris, Charles Leclerc, Lewis Hamilton, George Russell, Carlos Sainz, Oscar Piastri, Fernando Alonso, Yuki Tsunoda, Pierre Gasly",
    ),
  ),
  preset(
    "weekend-ideas",
    "Weekend Ideas",
    "forest-run",
    list(
      "Coffee walk, Gym session, Movie night, Museum trip, Board games, Cooking project, Photo walk, Day trip, Declutter sprint, Long playlist drive",
    ),
  ),
  preset(
    "workout-picker",
    "Workout Picker",
    "heat-map",
    list(
      "Upper body, Lower body, Core, Intervals, Mobility, Full body, Push day, Pull day, Stretching, Walk",
    ),
  ),
  preset(
    "truth-or-dare",
    "Truth or Dare",
    "midnight-lux",
    list(
      "Truth, Dare, Swap turn, Group truth, Mystery dare, Skip token, Double dare, Question master",
    ),
  ),
  preset(
    "party-games",
    "Party Games",
    "arcade",
    list(
      "Charades, Trivia, Heads Up, Pictionary, Two truths, Never have I ever, Categories, Minute challenge",
    ),
  ),
  preset(
    "random-chores",
    "Random Chores",
    "pit-wall",
    list(
      "Dishes, Bins, Vacuum, Laundry, Kitchen wipe-down, Bathroom reset, Desk tidy, Shopping list",
    ),
  ),
  preset(
    "date-night-ideas",
    "Date Night Ideas",
    "sunset-drive",
    list(
      "Cinema, Cook together, Mini golf, Dessert run, Board games, Cocktail night, Walk and coffee, New restaurant",
    ),
  ),
  preset(
    "games-to-play",
    "Games To Play",
    "forza-night",
    list("Racing, Co-op, Sports, Puzzle, Shooter, Strategy, Party game, Retro, Open world, Indie"),
  ),
];
