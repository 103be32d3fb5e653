import { t } from "../../base";
import { showToast } from "../../ui";
import { activeWheel, useWheelLibrary } from "../../wheel";

const MEAL = {
  protein: ["Chicken", "Beef", "Salmon", "Tofu", "Eggs", "Prawns"],
  carbs: ["Rice", "Pasta", "Potatoes", "Noodles", "Couscous", "Bread"],
  veg: ["Broccoli", "Salad", "Peppers", "Spinach", "Corn", "Peas"],
} as const;

const STORY = ["Detective", "Chef", "Pilot", "Gardener", "Musician", "Scientist"] as const;

const texts = (prefix: string, names: readonly string[]) => names.map((n) => t(`${prefix}${n}`));

/** Fills the active reel with a list under a new (unique) title. */
function fillActive(title: string, entries: readonly string[]): void {
  const store = useWheelLibrary.getState();
  const wheel = activeWheel(store);
  if (!wheel) return;
  store.clearEntries(wheel.id);
  store.renameWheel(wheel.id, title);
  store.setEntryLines(wheel.id, entries.join("\n"));
}

/**
 * Meal builder: the active reel becomes Protein, two new reels Carbs and Veg join it, and every
 * other wheel is switched off so the set is exactly these three, in multi view.
 */
export function startMealBuilder(): void {
  const store = useWheelLibrary.getState();
  const first = activeWheel(store);
  if (!first || store.isSpinning) return;
  const before = store.wheels.map((w) => w.id);
  fillActive(t("empty.mealProtein"), texts("empty.meal", MEAL.protein));
  store.createWheel(t("empty.mealCarbs"), texts("empty.meal", MEAL.carbs));
  store.createWheel(t("empty.mealVeg"), texts("empty.meal", MEAL.veg));
  const now = useWheelLibrary.getState();
  for (const id of before) {
    const wheel = now.wheels.find((w) => w.id === id);
    if (!wheel) continue;
    const wanted = id === first.id;
    if (wheel.enabled !== wanted) now.toggleWheelEnabled(id);
  }
  now.selectWheel(first.id);
  if (!now.multiView) now.toggleMultiView();
  showToast(t("toast.mealBuilderReady"), "success");
}

/** Story prompts: the active reel becomes a list of characters. */
export function startStoryPrompts(): void {
  if (useWheelLibrary.getState().isSpinning) return;
  fillActive(t("empty.storyTitle"), texts("empty.story", STORY));
}
