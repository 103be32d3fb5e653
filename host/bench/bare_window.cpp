// The benchmark's baseline: a bare WebKitGTK 6.0 window that shows the same production build from
// the same custom scheme and origin, read straight from web/dist, with nothing of the program
// around it (no asset store, no bridge, no scripts, no colours). The test probe is linked in only
// so the benchmark can ask the page for its timings, as it does of the program.
//
// Usage: turnaki_bare_window DIST_DIR [--no-compositing]
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "gobject_ptr.hpp"
#include "identity.hpp"
#include "test_probe.hpp"

namespace {

using turnaki::gtk::GCharPtr;
using turnaki::gtk::GErrorPtr;
using turnaki::gtk::GObjectPtr;

// One instance lives in main() for the whole run; on_activate() and on_request() receive its
// address as user data, so it must outlive the event loop.
struct Options {
  std::string dist;
  bool compositing = true;
};

// Compares the end of the path with each suffix, case-sensitively, and returns the first match. A
// name such as "data.json" does not match ".js", because the suffix has to reach the end of the
// path.
std::string_view mime_type(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".png", "image/png"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webmanifest", "application/manifest+json"},
  }};
  for (const auto& [suffix, type] : kTypes) {
    if (path.ends_with(suffix)) return type;
  }
  return "application/octet-stream";
}

bool is_file(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR); }

// The same single-page fallback as the program: exact file, .html, /index.html, the start page.
std::string resolve(const std::string& dist, std::string path) {
  // Dropping the slash lets "/docs/" and "/docs" share the same tries, and turns "/" into an empty
  // path, which goes straight to the start page.
  if (path.ends_with('/')) path.pop_back();
  if (path.empty()) return dist + "/index.html";
  // A directory is not a regular file, so "/docs" naming a folder fails the first try, then
  // "/docs.html" is tried, then "/docs/index.html".
  for (const char* suffix : {"", ".html", "/index.html"}) {
    if (std::string candidate = dist + path + suffix; is_file(candidate)) return candidate;
  }
  // Returned without a check that it exists; a missing start page shows up as a read error in
  // on_request().
  return dist + "/index.html";
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* options = static_cast<const Options*>(data);
  // Unescaping gives null for a malformed escape, and the request is then answered as "/".
  GCharPtr path(g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr));
  const std::string file = resolve(options->dist, path ? path.get() : "/");
  gchar* contents = nullptr;
  gsize size = 0;
  GError* raw_error = nullptr;
  if (!g_file_get_contents(file.c_str(), &contents, &size, &raw_error)) {
    // GLib fills raw_error only on failure, so it is wrapped here and not before the call.
    GErrorPtr error(raw_error);
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // The GBytes takes over contents, so there is no g_free() for it. The stream holds its own
  // reference to the bytes, which is why ours can be dropped straight away.
  GBytes* bytes = g_bytes_new_take(contents, size);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  const std::string type(mime_type(file));
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // The response takes ownership of these headers when they are set, so they are not released
  // here.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_activate(GtkApplication* app, gpointer data) {
  const auto* options = static_cast<const Options*>(data);
  const std::string scheme(turnaki::identity::kScheme);
  WebKitWebContext* context = webkit_web_context_get_default();
  // The scheme has to be registered before the view loads its first page. There is no destroy
  // callback because main() owns the options.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request,
                                         const_cast<Options*>(options), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  const std::string id(turnaki::identity::kIdentifier);
  GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  GObjectPtr<WebKitNetworkSession> session(
      webkit_network_session_new(data_dir.get(), cache_dir.get()));
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  if (!options->compositing) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // The network session can only be given at construction, hence g_object_new() with properties.
  // The new view is a floating reference that the window takes over when it becomes its child, so
  // it is held as a plain pointer.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(),
                                            "settings", settings.get(), nullptr));
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  const std::string start = scheme + "://" + std::string(turnaki::identity::kPrivateHostName) + "/";
  // A true result means the probe has taken charge of the start address, so the ordinary load is
  // skipped.
  if (!turnaki::gtk::start_test_probe_if_asked(view, start)) {
    webkit_web_view_load_uri(view, start.c_str());
  }
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIST_DIR [--no-compositing]\n", argv[0]);
    return 2;
  }
  Options options{.dist = argv[1]};
  if (argc > 2 && std::string_view(argv[2]) == "--no-compositing") options.compositing = false;
  // Unlike gtk_init(), this reports a missing display instead of ending the process, so the exit
  // status can be 1 here and 2 for wrong usage.
  if (!gtk_init_check()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  // Non-unique makes each run a separate instance; otherwise a second start would only activate
  // the one already running.
  GObjectPtr<GtkApplication> app(
      gtk_application_new("com.velmar.turnaki.bench.bare", G_APPLICATION_NON_UNIQUE));
  g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), &options);
  // The window is the whole program: GApplication gets no arguments of its own.
  return g_application_run(G_APPLICATION(app.get()), 1, argv);
}
