/*
 * Listens on a Unix socket named by an environment variable, runs the JavaScript it receives in
 * the web view and answers in lines of JSON. Each connection loops between read_next and on_line,
 * which starts a call and queues the next read without waiting, so several calls can be pending.
 * on_evaluated then writes each answer under the id its request came with. Pending reads and calls
 * share the connection, which goes when the last of them does.
 */
#include "test_probe.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "gobject_ptr.hpp"

namespace turnaki::gtk {

namespace {

// What the probe acts on; lives as long as the process, as the socket service does.
struct Target {
  WebKitWebView* view;
  std::string start_url;
};

struct Connection {
  GObjectPtr<GSocketConnection> socket;
  GObjectPtr<GDataInputStream> lines;
  WebKitWebView* view;
  const Target* target;
};

// One request in flight; answers may come back in any order, or never when the page unloads.
struct Call {
  // Keeps the socket alive for the answer even after reading has ended.
  std::shared_ptr<Connection> connection;
  std::string id;
};

void read_next(std::shared_ptr<Connection> connection);

void reply(const Call& call, nlohmann::json answer) {
  answer["id"] = call.id;
  const std::string line = answer.dump() + "\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(call.connection->socket.get()));
  // Synchronous, so one answer's line is written out before another can start; a failed write is
  // ignored.
  g_output_stream_write_all(out, line.data(), line.size(), nullptr, nullptr, nullptr);
}

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* raw_error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &raw_error);
  GErrorPtr error(raw_error);
  // A script that throws arrives here, and its message becomes the answer's error.
  if (!value) {
    reply(*call, {{"ok", false}, {"error", error ? error->message : "no result"}});
    return;
  }
  GObjectPtr<JSCValue> owned(value);
  GCharPtr json(jsc_value_to_json(value, 0));
  reply(*call, {{"ok", true},
                {"value", json ? nlohmann::json::parse(json.get(), nullptr, false) : nullptr}});
}

struct Reading {
  std::shared_ptr<Connection> connection;
};

// Each line is "<id> <function body>".
void on_line(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
  gsize length = 0;
  GCharPtr line(g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result,
                                                          &length, nullptr));
  // No further read is queued, so this reading's share of the connection is dropped on return.
  if (!line) return;  // the test closed its end
  const std::string_view text(line.get(), length);
  const auto space = text.find(' ');
  // "7 return 1 + 1" gives id "7" and body "return 1 + 1"; without a space the whole line is the
  // id and the body is empty.
  auto call = std::make_unique<Call>(Call{reading->connection, std::string(text.substr(0, space))});
  const std::string body(space == std::string_view::npos ? "" : text.substr(space + 1));
  if (body == "!load") {
    webkit_web_view_load_uri(reading->connection->view,
                             reading->connection->target->start_url.c_str());
    // Answers once the load has been started, not when it has finished.
    reply(*call, {{"ok", true}, {"value", nullptr}});
    read_next(std::move(reading->connection));
    return;
  }
  // on_evaluated takes back ownership of the released call.
  webkit_web_view_call_async_javascript_function(reading->connection->view, body.c_str(),
                                                 static_cast<gssize>(body.size()), nullptr, nullptr,
                                                 nullptr, nullptr, on_evaluated, call.release());
  read_next(std::move(reading->connection));
}

void read_next(std::shared_ptr<Connection> connection) {
  // Fetched before the move below empties the pointer; the Reading then keeps the stream alive.
  GDataInputStream* lines = connection->lines.get();
  g_data_input_stream_read_line_async(lines, G_PRIORITY_DEFAULT, nullptr, on_line,
                                      std::make_unique<Reading>(std::move(connection)).release());
}

gboolean on_incoming(GSocketService*, GSocketConnection* socket, GObject*, gpointer data) {
  const auto* target = static_cast<const Target*>(data);
  read_next(std::make_shared<Connection>(
      Connection{GObjectPtr<GSocketConnection>(G_SOCKET_CONNECTION(g_object_ref(socket))),
                 GObjectPtr<GDataInputStream>(
                     g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(socket)))),
                 target->view, target}));
  return TRUE;
}

}  // namespace

// True tells the caller to leave the start page unloaded until a "!load" line asks for it. That
// needs a listening probe and TURNAKI_TEST_HOLD_LOAD set to exactly "1"; a socket that cannot be
// bound only warns, and the page loads as usual.
bool start_test_probe_if_asked(WebKitWebView* view, const std::string& start_url) {
  const char* path = g_getenv("TURNAKI_TEST_PROBE");
  if (!path || !*path) return false;
  GSocketService* service = g_socket_service_new();
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path));
  GError* raw_error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address.get(),
                                     G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                     nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    g_warning("test probe: %s", error->message);
    g_object_unref(service);
    return false;
  }
  // The service and its target live as long as the process.
  static const Target target{view, start_url};  // one window, one probe per process
  g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), const_cast<Target*>(&target));
  g_socket_service_start(service);
  return g_strcmp0(g_getenv("TURNAKI_TEST_HOLD_LOAD"), "1") == 0;
}

}  // namespace turnaki::gtk
