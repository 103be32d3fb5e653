import { expect, test } from "vitest";
import { staticPageFile } from "./staticPageAddress";

const files = new Set([
  "/about/index.html",
  "/fr/about/index.html",
  "/zh-cn/about/index.html",
  "/guides/run-a-raffle.html",
]);
const exists = (file: string) => files.has(file);

test.each([
  ["/fr/about", "/fr/about/index.html"],
  ["/ZH-CN/about/", "/zh-cn/about/index.html"],
  ["/th/about", "/about/index.html"],
  ["/about", "/about/index.html"],
  ["/de/guides/run-a-raffle", "/guides/run-a-raffle.html"],
  ["/fr/wheelspin", undefined],
  ["/fr", undefined],
  ["/", undefined],
  ["/fr/../about", undefined],
])("%s → %s", (path, file) => {
  expect(staticPageFile(path, exists)).toBe(file);
});
