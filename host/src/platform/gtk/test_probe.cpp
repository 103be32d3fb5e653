#include "test_probe.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "gobject_ptr.hpp"

namespace turnaki::gtk {

namespace {

struct Connection {
  GObjectPtr<GSocketConnection> socket;
  GObjectPtr<GDataInputStream> lines;
  WebKitWebView* view;
};

void read_next(Connection* connection);

void reply(Connection* connection, const nlohmann::json& answer) {
  const std::string line = answer.dump() + "\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection->socket.get()));
  g_output_stream_write_all(out, line.data(), line.size(), nullptr, nullptr, nullptr);
}

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  GError* raw_error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &raw_error);
  GErrorPtr error(raw_error);
  if (!value) {
    reply(connection, {{"ok", false}, {"error", error ? error->message : "no result"}});
  } else {
    GObjectPtr<JSCValue> owned(value);
    GCharPtr json(jsc_value_to_json(value, 0));
    reply(connection,
          {{"ok", true},
           {"value", json ? nlohmann::json::parse(json.get(), nullptr, false) : nullptr}});
  }
  read_next(connection);
}

void on_line(GObject* source, GAsyncResult* result, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  gsize length = 0;
  GCharPtr line(g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result,
                                                          &length, nullptr));
  if (!line) {
    std::unique_ptr<Connection> closed(connection);
    return;
  }
  webkit_web_view_call_async_javascript_function(connection->view, line.get(),
                                                 static_cast<gssize>(length), nullptr, nullptr,
                                                 nullptr, nullptr, on_evaluated, connection);
}

void read_next(Connection* connection) {
  g_data_input_stream_read_line_async(connection->lines.get(), G_PRIORITY_DEFAULT, nullptr, on_line,
                                      connection);
}

gboolean on_incoming(GSocketService*, GSocketConnection* socket, GObject*, gpointer view) {
  auto connection = std::make_unique<Connection>(
      Connection{GObjectPtr<GSocketConnection>(G_SOCKET_CONNECTION(g_object_ref(socket))),
                 GObjectPtr<GDataInputStream>(
                     g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(socket)))),
                 WEBKIT_WEB_VIEW(view)});
  read_next(connection.release());  // freed when the test closes its end
  return TRUE;
}

}  // namespace

void start_test_probe_if_asked(WebKitWebView* view) {
  const char* path = g_getenv("TURNAKI_TEST_PROBE");
  if (!path || !*path) return;
  GSocketService* service = g_socket_service_new();
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path));
  GError* raw_error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address.get(),
                                     G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                     nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    g_warning("test probe: %s", error->message);
    g_object_unref(service);
    return;
  }
  g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), view);
  g_socket_service_start(service);
  // The service lives as long as the process.
}

}  // namespace turnaki::gtk
