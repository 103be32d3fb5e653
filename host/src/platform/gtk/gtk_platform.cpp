// The Linux layer: GTK 4 window, WebKitGTK 6.0 web view, the private origin as a custom scheme,
// the bridge over WebKit's script-message replies and the link opener over GIO.
#include <epoxy/gl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif
#include <webkit/webkit.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "bridge.hpp"
#include "gobject_ptr.hpp"
#include "identity.hpp"
#include "platform.hpp"
#include "scripts.hpp"
#include "test_probe.hpp"
#include "window_background.hpp"

extern "C" {
// The icon bundle (a compiled GResource), placed in .rodata by the generated turnaki_icons.S.
extern const std::uint8_t turnaki_icons_begin[];
extern const std::uint8_t turnaki_icons_end[];
}

namespace turnaki::gtk {

namespace {

class GtkPlatform;

// A bridge call waiting for the desktop to take its URL.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void resolve_null() {
    GObjectPtr<JSCValue> nothing(jsc_value_new_null(js_.get()));
    webkit_script_message_reply_return_value(reply_, nothing.get());
  }
  void reject(const char* error) {
    webkit_script_message_reply_return_error_message(reply_, error);
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> js_;
};

class GtkPlatform final : public Platform {
 public:
  int run(const HostContext& context, int argc, char** argv) override;

 private:
  static void on_activate(GtkApplication* app, gpointer self);
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static void on_url_opened(GObject*, GAsyncResult* result, gpointer pending);
  static void on_background_message(WebKitUserContentManager*, JSCValue* message, gpointer self);
  static void on_window_realized(GtkWidget* window, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static gboolean on_close_request(GtkWindow* window, gpointer self);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  void let_window_close();

  void register_icons();
  bool showing_own_page() const;
  void load_background();
  void apply_background();
  void register_private_origin(WebKitWebContext* web_context);
  GObjectPtr<WebKitUserContentManager> make_content_manager();
  WebKitWebView* make_web_view();

  const HostContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;  // owned by the window
  bool page_loaded_ = false;
  GtkWindow* window_ = nullptr;  // owned by the application
  bool asking_page_ = false;     // the page is running its leave handlers
  bool page_let_go_ = false;     // the page has been left: the window may close
  guint close_guard_ = 0;        // closes the window anyway if the page never answers
  GObjectPtr<WebKitNetworkSession> session_;
  Rgb background_ = kDefaultBackground;
  std::string background_file_;
  GObjectPtr<GtkCssProvider> background_css_;
};

// What the window shows while it closes, in place of the page being left.
constexpr const char* kLeftPage = "about:blank";

// How long a page that does not answer (a long task, a hung process) may hold the window open.
constexpr guint kLeaveGuardSeconds = 3;

// Whether the machine has a GPU the desktop could render with (a DRM render node).
bool has_render_node() {
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  if (!dir) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_prefix(name, "renderD")) found = true;
  }
  g_dir_close(dir);
  return found;
}

// Whether OpenGL here runs on the CPU (Mesa's llvmpipe or softpipe, as on machines without a GPU
// or under Xvfb), or is missing altogether. Without a render node it cannot be anything else, and
// asking costs a GL context (tens of ms in software) on the way to the first paint.
bool gl_renders_in_software(GdkDisplay* display) {
  if (!has_render_node()) return true;
  GError* raw_error = nullptr;
  GObjectPtr<GdkGLContext> gl(gdk_display_create_gl_context(display, &raw_error));
  if (!gl || !gdk_gl_context_realize(gl.get(), &raw_error)) {
    g_clear_error(&raw_error);
    return true;
  }
  gdk_gl_context_make_current(gl.get());
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = !renderer || std::strstr(renderer, "llvmpipe") ||
                        std::strstr(renderer, "softpipe") ||
                        std::strstr(renderer, "Software Rasterizer");
  gdk_gl_context_clear_current();
  return software;
}

std::string data_folder(const char* base) {
  GCharPtr path(g_build_filename(base, identity::kIdentifier.data(), nullptr));
  return path.get();
}

void GtkPlatform::register_icons() {
  GBytes* bytes = g_bytes_new_static(turnaki_icons_begin,
                                     static_cast<gsize>(turnaki_icons_end - turnaki_icons_begin));
  GError* raw_error = nullptr;
  GResource* icons = g_resource_new_from_data(bytes, &raw_error);
  g_bytes_unref(bytes);
  if (!icons) {
    GErrorPtr error(raw_error);
    fail_to_start(std::string("the application icon is damaged: ") + error->message);
  }
  g_resources_register(icons);  // stays registered for the life of the process
  g_resource_unref(icons);
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                   TURNAKI_ICON_RESOURCE_PATH);
  gtk_window_set_default_icon_name(identity::kIdentifier.data());
}

bool GtkPlatform::showing_own_page() const {
  const char* page = webkit_web_view_get_uri(view_);
  const std::string own_prefix = std::string(context_->origin) + "/";
  return page && std::string_view(page).starts_with(own_prefix);
}

// The colour the page last showed, kept beside the web profile; the default theme's otherwise.
void GtkPlatform::load_background() {
  background_file_ = data_folder(g_get_user_data_dir()) + "/window-background";
  gchar* raw = nullptr;
  if (g_file_get_contents(background_file_.c_str(), &raw, nullptr, nullptr)) {
    GCharPtr text(raw);
    std::string_view stored(text.get());
    while (stored.ends_with('\n')) stored.remove_suffix(1);
    background_ = parse_colour(stored).value_or(kDefaultBackground);
  }
}

// The window behind the web view and the web view's own background (what it shows before the
// page's first paint) both take the page's colour, so no other colour is ever on screen.
void GtkPlatform::apply_background() {
  if (!background_css_) {
    background_css_.reset(gtk_css_provider_new());
    gtk_style_context_add_provider_for_display(gdk_display_get_default(),
                                               GTK_STYLE_PROVIDER(background_css_.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  const std::string css = "window#" + std::string(context_->window.label) +
                          " { background-color: " + to_hex(background_) + "; }";
  gtk_css_provider_load_from_data(background_css_.get(), css.c_str(),
                                  static_cast<gssize>(css.size()));
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               is_dark(background_) ? TRUE : FALSE, nullptr);
  if (view_) {
    GtkWidget* window = GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(view_)));
    if (window && gtk_widget_get_realized(window)) on_window_realized(window, this);
    const GdkRGBA rgba{background_.r / 255.0f, background_.g / 255.0f, background_.b / 255.0f,
                       1.0f};
    webkit_web_view_set_background_color(view_, &rgba);
  }
}

// On X11 a newly mapped window shows whatever was under it (black on a bare server) until GTK's
// first draw, and so do areas a resize uncovers; with a background pixel of its own, the server
// fills them in our colour at once.
void GtkPlatform::on_window_realized(GtkWidget* window, gpointer self) {
#ifdef GDK_WINDOWING_X11
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
  const Rgb colour = static_cast<GtkPlatform*>(self)->background_;
  // Opaque alpha in the top byte for 32-bit visuals; ignored by 24-bit ones.
  const unsigned long pixel = 0xff000000UL | (static_cast<unsigned long>(colour.r) << 16) |
                              (static_cast<unsigned long>(colour.g) << 8) | colour.b;
  XSetWindowBackground(gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface)),
                       gdk_x11_surface_get_xid(surface), pixel);
#else
  (void)window;
  (void)self;
#endif
}

void GtkPlatform::on_background_message(WebKitUserContentManager*, JSCValue* message,
                                        gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  if (!platform->showing_own_page() || !jsc_value_is_string(message)) return;
  GCharPtr text(jsc_value_to_string(message));
  const auto colour = parse_colour(text ? text.get() : "");
  if (!colour || *colour == platform->background_) return;
  platform->background_ = *colour;
  platform->apply_background();
  const std::string line = to_hex(*colour) + "\n";
  GCharPtr folder(g_path_get_dirname(platform->background_file_.c_str()));
  g_mkdir_with_parents(folder.get(), 0700);
  GError* raw_error = nullptr;
  if (!g_file_set_contents(platform->background_file_.c_str(), line.c_str(),
                           static_cast<gssize>(line.size()), &raw_error)) {
    GErrorPtr error(raw_error);
    g_warning("could not keep the window colour: %s", error->message);
  }
}

struct RequestJob {
  const HostContext* context;
  std::string url;
  AssetResponse response;
};

void GtkPlatform::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  auto job = std::make_unique<RequestJob>(
      RequestJob{platform->context_, webkit_uri_scheme_request_get_uri(request), {}});
  // Decompression runs on a worker thread so a large script never stalls the window.
  GTask* task = g_task_new(
      request, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        auto* finished = WEBKIT_URI_SCHEME_REQUEST(source);
        std::unique_ptr<RequestJob> done(
            static_cast<RequestJob*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
        AssetResponse& response = done->response;
        if (!response.error.empty()) {
          GErrorPtr error(
              g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, response.error.c_str()));
          webkit_uri_scheme_request_finish_error(finished, error.get());
          return;
        }
        auto body = std::make_unique<std::string>(std::move(response.body));
        GBytes* bytes = g_bytes_new_with_free_func(
            body->data(), body->size(),
            [](gpointer b) { std::unique_ptr<std::string> freed(static_cast<std::string*>(b)); },
            body.get());
        body.release();  // now owned by the bytes
        GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
        const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
        g_bytes_unref(bytes);
        GObjectPtr<WebKitURISchemeResponse> answer(
            webkit_uri_scheme_response_new(stream.get(), size));
        webkit_uri_scheme_response_set_status(answer.get(), 200, nullptr);
        const std::string type(response.content_type);
        webkit_uri_scheme_response_set_content_type(answer.get(), type.c_str());
        // Also as a header, so the page's fetch() sees it as it would over http.
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Type", type.c_str());
        webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
        webkit_uri_scheme_request_finish_with_response(finished, answer.get());
      },
      nullptr);
  g_task_set_task_data(task, job.release(), nullptr);
  g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* running = static_cast<RequestJob*>(data);
    running->response = serve_request(*running->context, running->url);
    g_task_return_pointer(t, running, [](gpointer j) {
      std::unique_ptr<RequestJob> unclaimed(static_cast<RequestJob*>(j));
    });
  });
  g_object_unref(task);
}

void GtkPlatform::register_private_origin(WebKitWebContext* web_context) {
  const std::string scheme(identity::kScheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_scheme_request, this,
                                         nullptr);
  // Secure so the page gets Web Crypto, storage and a secure context; CORS-enabled so its own
  // modules and fetches work as they do over http.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void GtkPlatform::on_url_opened(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &raw_error)) {
    GErrorPtr error(raw_error);
    pending->reject(error->message);
    return;
  }
  pending->resolve_null();
}

gboolean GtkPlatform::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                        WebKitScriptMessageReply* reply, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  // The bridge belongs to the main window's own content; a page from elsewhere gets nothing.
  if (!platform->showing_own_page()) {
    webkit_script_message_reply_return_error_message(reply, "not allowed from this page");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(message));
  const auto request = parse_bridge_message(text ? text.get() : "");
  if (const auto* refusal = std::get_if<Refusal>(&request)) {
    webkit_script_message_reply_return_error_message(reply, refusal->message.c_str());
    return TRUE;
  }
  auto pending = std::make_unique<PendingReply>(reply, jsc_value_get_context(message));
  GObjectPtr<GdkAppLaunchContext> launch(
      gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(platform->view_))));
  g_app_info_launch_default_for_uri_async(std::get<OpenUrl>(request).url.c_str(),
                                          G_APP_LAUNCH_CONTEXT(launch.get()), nullptr,
                                          on_url_opened, pending.release());
  return TRUE;
}

GObjectPtr<WebKitUserContentManager> GtkPlatform::make_content_manager() {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  const std::string handler(kBridgeHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(),
                                                                         handler.c_str(), nullptr);
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(manager.get(), signal.c_str(), G_CALLBACK(on_bridge_message), this);

  // Taken once, before the page can replace window.webkit.
  const std::string post = "(() => { const h = window.webkit.messageHandlers." + handler +
                           "; return (m) => h.postMessage(m); })()";
  const std::string background(kBackgroundHandler);
  webkit_user_content_manager_register_script_message_handler(manager.get(), background.c_str(),
                                                              nullptr);
  const std::string background_signal = "script-message-received::" + background;
  g_signal_connect(manager.get(), background_signal.c_str(), G_CALLBACK(on_background_message),
                   this);
  const std::string post_background = "(() => { const h = window.webkit.messageHandlers." +
                                      background + "; return (m) => h.postMessage(m); })()";
  const std::string source = bridge_script(post) + click_interceptor_script() +
                             background_reporter_script(post_background);
  const std::string own_pages = std::string(context_->origin) + "/*";
  const char* allow[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager.get(), script);
  webkit_user_script_unref(script);
  return manager;
}

void GtkPlatform::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  if (event == WEBKIT_LOAD_FINISHED) platform->page_loaded_ = true;
  // The blank page replacing ours while the window closes: the page has been left.
  if (event == WEBKIT_LOAD_COMMITTED && platform->asking_page_ &&
      g_strcmp0(webkit_web_view_get_uri(view), kLeftPage) == 0)
    platform->let_window_close();
}

void GtkPlatform::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                            gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  if (!platform->page_loaded_) {
    fail_to_start("the web view's process ended before the start page loaded");
  }
  // No page is left to ask.
  if (platform->asking_page_) platform->let_window_close();
}

// Destroying the web view with its window ends the page without its leave events, so writes the
// page keeps back for a moment (the library's deferred storage, the cloud queue's last flush)
// would be lost; and what a page writes while the web view is being torn down races the
// program's exit. Closing therefore first leaves the page by loading a blank one in its place,
// which runs beforeunload, pagehide and unload as leaving a browser tab does, and the window goes
// once the blank page has replaced it, the page's writes already on their way to storage.
gboolean GtkPlatform::on_close_request(GtkWindow*, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  if (platform->page_let_go_ || !platform->page_loaded_) return FALSE;
  if (platform->asking_page_) return TRUE;
  platform->asking_page_ = true;
  platform->close_guard_ = g_timeout_add_seconds(
      kLeaveGuardSeconds,
      [](gpointer data) -> gboolean {
        auto* waiting = static_cast<GtkPlatform*>(data);
        waiting->close_guard_ = 0;
        waiting->let_window_close();
        return G_SOURCE_REMOVE;
      },
      platform);
  webkit_web_view_load_uri(platform->view_, kLeftPage);
  return TRUE;
}

// A page that asks to stay (a beforeunload prompt) leaves the choice to the user: no guard closes
// the window under the question, and a later close asks the page again.
gboolean GtkPlatform::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    if (platform->close_guard_) g_source_remove(platform->close_guard_);
    platform->close_guard_ = 0;
    platform->asking_page_ = false;
  }
  return FALSE;  // WebKit's own dialog
}

void GtkPlatform::let_window_close() {
  if (page_let_go_) return;
  page_let_go_ = true;
  if (close_guard_) g_source_remove(close_guard_);
  close_guard_ = 0;
  // Not from inside a close request being handled (the guard, a signal), where GTK ignores it.
  g_idle_add_once(
      [](gpointer window) {
        gtk_window_close(GTK_WINDOW(window));
        g_object_unref(window);
      },
      g_object_ref(window_));
}

WebKitWebView* GtkPlatform::make_web_view() {
  const std::string data_dir = data_folder(g_get_user_data_dir());
  const std::string cache_dir = data_folder(g_get_user_cache_dir());
  session_.reset(webkit_network_session_new(data_dir.c_str(), cache_dir.c_str()));
  auto manager = make_content_manager();
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  // With GL on the CPU, WebKit's accelerated compositing paints each layer and then composites
  // it through an emulated GPU: several times slower to first paint and to each tool's first
  // frame than drawing the page directly, and a larger web process. Only a real GPU gets it.
  if (gl_renders_in_software(gdk_display_get_default())) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_.get(),
                                            "user-content-manager", manager.get(), "settings",
                                            settings.get(), nullptr));
  if (!view) fail_to_start("the web view could not be created");
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), this);
  return view;
}

void GtkPlatform::on_activate(GtkApplication* app, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  const WindowConfig& config = platform->context_->window;
  platform->register_icons();
  platform->load_background();
  platform->apply_background();
  platform->register_private_origin(webkit_web_context_get_default());

  GtkWidget* window = gtk_application_window_new(app);
  if (!window) fail_to_start("the window could not be created");
  const std::string label(config.label), title(config.title);
  gtk_widget_set_name(window, label.c_str());
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  g_signal_connect(window, "realize", G_CALLBACK(on_window_realized), platform);
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), platform);
  platform->window_ = GTK_WINDOW(window);

  platform->view_ = platform->make_web_view();
  // GTK has no minimum window size of its own; the content's minimum becomes the window's.
  gtk_widget_set_size_request(GTK_WIDGET(platform->view_), config.min_width, config.min_height);
  platform->apply_background();
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(platform->view_));
  if (!start_test_probe_if_asked(platform->view_, platform->context_->start_url)) {
    webkit_web_view_load_uri(platform->view_, platform->context_->start_url.c_str());
  }
  // A session ending or Ctrl+C closes the window as a user would, so the page is left (its leave
  // handlers run) and its storage flushed before the process ends.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal,
        [](gpointer application) -> gboolean {
          GList* windows = gtk_application_get_windows(GTK_APPLICATION(application));
          if (windows) gtk_window_close(GTK_WINDOW(windows->data));
          return G_SOURCE_CONTINUE;
        },
        app);
  }
  gtk_window_present(GTK_WINDOW(window));
}

int GtkPlatform::run(const HostContext& context, int argc, char** argv) {
  context_ = &context;
  // The program's class on X11 (WM_CLASS) is the identifier, as the installed desktop entry's
  // StartupWMClass says, so the desktop matches the window to its entry and icon.
  g_set_prgname(identity::kIdentifier.data());
  if (!gtk_init_check()) {
    fail_to_start(
        "no display to open the window on (DISPLAY or WAYLAND_DISPLAY is unset or cannot be "
        "reached). Without a display, run `make site` and open http://127.0.0.1:4173 in a "
        "browser.");
  }
  const std::string identifier(identity::kIdentifier), name(identity::kProductName);
  g_set_application_name(name.c_str());
  // Non-unique: no single-instance lock, every start opens its own window.
  GObjectPtr<GtkApplication> app(gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE));
  g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), this);
  const int status = g_application_run(G_APPLICATION(app.get()), argc, argv);
  if (status != 0) fail_to_start("the event loop ended with an error");
  return status;
}

}  // namespace

}  // namespace turnaki::gtk

namespace turnaki {

std::unique_ptr<Platform> make_platform() { return std::make_unique<gtk::GtkPlatform>(); }

}  // namespace turnaki
