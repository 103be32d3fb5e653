// The information pages that tell what Turnaki is and how it treats people's data.
import {
  cards,
  heading,
  keyed,
  CONTACT_PAGE,
  DOWNLOADS_PAGE,
  EXPLORE_PAGE,
  PRIVACY_PAGE,
  TERMS_PAGE,
  type InfoPage,
} from "./pages.ts";

const ABOUT_PAGE: InfoPage = {
  path: "/about",
  titleKey: "info.about.title",
  descriptionKey: "menu.shortcut.about.description",
  main: (t) =>
    `${heading(t, "info.about.heading", "home.lede")}
${cards(t, [
  ["info.about.whoTitle", "info.about.whoBody"],
  ["info.about.deviceTitle", "info.about.deviceBody"],
  ["info.about.openTitle", "info.about.openBody"],
])}`,
};

const FAQ_PAGE: InfoPage = {
  path: "/faq",
  titleKey: "info.faq.title",
  descriptionKey: "menu.shortcut.faq.description",
  main: (t) =>
    `${heading(t, "menu.faq")}
${cards(t, [
  ["info.faq.q1", "info.faq.a1"],
  ["info.faq.q2", "info.faq.a2"],
  ["info.faq.q3", "info.faq.a3"],
  ["info.faq.q4", "info.faq.a4"],
  ["info.faq.q5", "info.faq.a5"],
])}`,
};

const FAIRNESS_PAGE: InfoPage = {
  path: "/fairness",
  titleKey: "info.fairness.title",
  descriptionKey: "info.fairness.lede",
  main: (t) => {
    const line = (tag: string, key: string) => `      ${keyed(tag, key, t)}`;
    return `${heading(t, "menu.fairness", "info.fairness.lede")}
${cards(t, [
  ["info.fairness.witnessTitle", "info.fairness.witnessBody"],
  ["info.fairness.commitmentTitle", "info.fairness.commitmentBody"],
  ["info.fairness.inputsTitle", "info.fairness.inputsBody"],
  ["info.fairness.drawTitle", "info.fairness.drawBody"],
  ["info.fairness.replayTitle", "info.fairness.replayBody"],
])}
${line("h2", "info.fairness.exampleTitle")}
${line("p", "info.fairness.exampleBody")}
      <pre>turnaki-verify record.json --inputs inputs.json</pre>
${line("p", "info.fairness.exampleResult")}
${line("h2", "info.fairness.verifierTitle")}
${line("p", "info.fairness.verifierBody")}`;
  },
};

/** Every information page the site publishes in the full-coverage languages. */
export const INFO_PAGES: readonly InfoPage[] = [
  ABOUT_PAGE,
  FAQ_PAGE,
  FAIRNESS_PAGE,
  DOWNLOADS_PAGE,
  EXPLORE_PAGE,
  PRIVACY_PAGE,
  TERMS_PAGE,
  CONTACT_PAGE,
];
