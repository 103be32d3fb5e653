// The ready-made wheels the home page shows: their template ids, title keys and the slices their
// mini wheels draw. Each card opens the template gallery with that preset.
export interface HomePreset {
  readonly id: string;
  readonly titleKey: string;
  readonly entries: readonly string[];
}

const preset = (id: string, entries: readonly string[]): HomePreset => ({
  id,
  titleKey: `home.preset.${id}`,
  entries,
});

export const HOME_PRESETS: readonly HomePreset[] = [
  preset("dinner-picker", [
    "Pizza",
    "Pasta",
    "Tacos",
    "Curry",
    "Sushi",
    "Salad",
    "Burgers",
    "Stir-fry",
  ]),
  preset("truth-or-dare", ["Truth", "Dare", "Truth", "Dare", "Truth", "Dare"]),
  preset("countries", [
    "Brazil",
    "Canada",
    "Egypt",
    "France",
    "India",
    "Japan",
    "Kenya",
    "Mexico",
    "Norway",
    "Peru",
  ]),
  preset("movie-genres", [
    "Action",
    "Comedy",
    "Drama",
    "Horror",
    "Romance",
    "Sci-fi",
    "Animation",
    "Documentary",
  ]),
  preset("game-night", ["Charades", "Pictionary", "Trivia", "Cards", "Board game", "Karaoke"]),
  preset("weekend-ideas", [
    "Hike",
    "Museum",
    "Picnic",
    "Cinema",
    "Bake",
    "Bike ride",
    "Market",
    "Game day",
  ]),
];

export const presetAddress = (id: string): string => `/templates?use=${encodeURIComponent(id)}`;
