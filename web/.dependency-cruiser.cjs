// The front end's floors, from the bottom: engine, base, ui and library, the tools and online
// subsystems, and the shell on top. A module imports only from its own floor or those below,
// never in a circle, and reaches another subsystem only through that subsystem's index.ts.
const SUBSYSTEM =
  "(engine|base|ui|library|wheel|tools/[^/]+|verify|live|accounts|assistant|share|shell)";
const TOOLS_FLOOR = "^(wheel|tools|verify|live|accounts|assistant|share)/";

/** @type {import('dependency-cruiser').IConfiguration} */
module.exports = {
  forbidden: [
    {
      name: "no-circular",
      severity: "error",
      comment:
        "Circular imports make the load order fragile. Cut the circle by moving the shared part a floor down.",
      from: {},
      to: { circular: true },
    },
    {
      name: "engine-stands-alone",
      severity: "error",
      comment: "The draw engine imports nothing of the front end outside itself, and no React.",
      from: { path: "^engine/" },
      to: { pathNot: ["^engine/", "^node_modules/"], dependencyTypesNot: ["core"] },
    },
    {
      name: "engine-without-react",
      severity: "error",
      comment: "The draw engine runs without React or the DOM.",
      from: { path: "^engine/" },
      to: { path: "^node_modules/(react|react-dom)/" },
    },
    {
      name: "base-below-ui-and-library",
      severity: "error",
      comment: "The base floor (languages, host, routes) imports only the engine and itself.",
      from: { path: "^base/" },
      to: { path: `^(ui|library|shell)/|${TOOLS_FLOOR}` },
    },
    {
      name: "ui-and-library-below-tools",
      severity: "error",
      comment:
        "Shared widgets and device storage sit below the tools; they never import a tool or the shell.",
      from: { path: "^(ui|library)/" },
      to: { path: `^shell/|${TOOLS_FLOOR}` },
    },
    {
      name: "only-the-entry-imports-the-shell",
      severity: "error",
      comment:
        "The shell is the top floor: nothing below imports it (the build config reads the head script only).",
      from: { pathNot: ["^shell/", "^vite\\.config\\.ts$"] },
      to: { path: "^shell/" },
    },
    {
      name: "subsystems-meet-through-index",
      severity: "error",
      comment:
        "One subsystem reaches another only through that subsystem's index.ts. Code that runs outside the page (the build config's head script and address rules, the service worker, the assistant's core in scripts) reads the language catalogue and the alias hash files themselves.",
      from: {
        path: `^${SUBSYSTEM}/`,
        pathNot: "^shell/(boot/headScript|updates/staticPageAddress|updates/sw/rules)\\.ts$",
      },
      to: {
        path: `^${SUBSYSTEM}/`,
        pathNot: [
          "^$1/",
          `^${SUBSYSTEM}/index\\.tsx?$`,
          `^${SUBSYSTEM}/testing/`,
          // The language catalogue is plain data and the alias hash plain functions, read directly
          // by code that runs outside the page (the assistant's core runs in scripts too).
          "^base/i18n/catalogue\\.ts$",
          "^base/aliases\\.ts$",
        ],
      },
    },
    {
      name: "test-doubles-only-in-tests",
      severity: "error",
      comment:
        "A subsystem's testing/ folder (test doubles, shared vectors) is for tests and tools, not the product.",
      from: {
        path: `^${SUBSYSTEM}/`,
        pathNot: ["\\.test\\.tsx?$", "\\.crosscheck\\.ts$", "/testing/", "^engine/crosscheck/"],
      },
      to: { path: `^${SUBSYSTEM}/testing/` },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: "^(node_modules|dist)/" },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: "tsconfig.json" },
    enhancedResolveOptions: {
      exportsFields: ["exports"],
      conditionNames: ["import", "require", "node", "default"],
    },
  },
};
