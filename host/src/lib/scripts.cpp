/*
 * Builds the JavaScript that the host puts into its pages, by filling markers in fixed templates.
 * The bridge script defines a global with invoke(), the click script calls that global to open
 * links, and the background script reports a colour through its own post expression. The bridge
 * script has to run before the click script, which looks the global up once and gives up if it is
 * missing.
 */
#include "scripts.hpp"

#include "identity.hpp"

namespace turnaki {

namespace {

// Escapes quotes and backslashes only, so the text must hold no line breaks or other control
// characters.
std::string js_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

// A second run in the same page finds the global and returns. Calling post inside then() turns an
// exception it throws into a rejected promise, so callers of invoke() see failures one way, as
// error text.
std::string bridge_script(std::string_view post) {
  std::string s = R"JS((() => {
  "use strict";
  const name = @GLOBAL@;
  if (Object.prototype.hasOwnProperty.call(window, name)) return;
  const post = @POST@;
  const errorText = (error) =>
    typeof error === "string" ? error : String((error && error.message) || error);
  const invoke = (command, args) => {
    let message;
    try {
      message = JSON.stringify({ command: String(command), args: args == null ? {} : args });
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return Promise.resolve()
      .then(() => post(message))
      .then(
        (value) => (value === undefined ? null : value),
        (error) => Promise.reject(errorText(error)),
      );
  };
  Object.defineProperty(window, name, {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";
  // The counts are the marker lengths, and only the first occurrence is replaced. post goes in
  // last, as raw code, so its text is never searched for a marker.
  s.replace(s.find("@GLOBAL@"), 8, js_string(identity::kBridgeGlobal));
  s.replace(s.find("@POST@"), 6, post);
  return s;
}

// The listener sits on the window in the bubbling phase, so a page handler that cancels the click
// first keeps it. A refused open is swallowed by the empty catch.
std::string click_interceptor_script() {
  std::string s = R"JS((() => {
  "use strict";
  const bridge = window[@GLOBAL@];
  if (!bridge) return;
  const allowed = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node instanceof HTMLAnchorElement);
    if (!anchor || !anchor.hasAttribute("href")) return;
    if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch {
      return;
    }
    if (!allowed.includes(url.protocol)) return;
    event.preventDefault();
    bridge.invoke(@COMMAND@, { url: url.href }).catch(() => {});
  });
})();
)JS";
  s.replace(s.find("@GLOBAL@"), 8, js_string(identity::kBridgeGlobal));
  s.replace(s.find("@COMMAND@"), 9, js_string(identity::kOpenUrlCommand));
  return s;
}

// Remembering the last colour keeps the observer and the load event from posting the same value
// twice in a row.
std::string background_reporter_script(std::string_view post) {
  std::string s = R"JS((() => {
  "use strict";
  if (window.top !== window) return;
  const post = @POST@;
  let last = "";
  // The application's pages mark their root with the theme; static pages have their own look
  // and are not what the window should open in.
  const report = () => {
    const root = document.documentElement;
    if (!root || !root.hasAttribute("data-theme")) return;
    const colour = getComputedStyle(root).backgroundColor;
    if (!colour || colour === last) return;
    last = colour;
    post(colour);
  };
  const watch = () => {
    new MutationObserver(report).observe(document.documentElement, {
      attributes: true,
      attributeFilter: ["data-theme"],
    });
    report();
  };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", watch, { once: true });
  } else {
    watch();
  }
  // Style sheets may still be arriving at DOMContentLoaded.
  window.addEventListener("load", report, { once: true });
})();
)JS";
  s.replace(s.find("@POST@"), 6, post);
  return s;
}

}  // namespace turnaki
