/*
 * Serves HTTP/1 over Boost.Asio and Beast, handing each request to a handler supplied by the
 * caller. A listener accepts sockets within the total and per-address caps and starts a session
 * for each. The session reads a header, then a body, runs the handler on a worker pool, and posts
 * the response back to its own strand for writing; a kept-alive connection then starts over with
 * the next header. Limits, handler and connection counts live in one shared object that must be
 * filled before listeners start.
 */
#include "http_server.hpp"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace turnaki {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

std::atomic<std::size_t> refused{0};

struct Shared {
  HttpLimits limits;
  Handler handler;
  BodyLimit body_limit;
  // Points at the pool owned by Impl, which has to outlast the sessions that post to it.
  net::thread_pool* workers = nullptr;
  std::atomic<std::size_t> connections{0};
  std::mutex by_address_mutex;
  std::unordered_map<std::string, std::size_t> by_address;

  // Takes a place for a connection from `address`; false when that address is at its cap.
  bool admit(const std::string& address) {
    std::lock_guard lock(by_address_mutex);
    // Indexing creates a zero entry for a new address. If the cap is 0, that entry is erased
    // again, so refused addresses leave nothing behind.
    auto& n = by_address[address];
    if (n >= limits.connections_per_address) {
      if (n == 0) by_address.erase(address);
      return false;
    }
    ++n;
    return true;
  }
  // Undoes exactly one successful admit(). Entries are erased at zero, so the map holds only
  // addresses with open connections.
  void release(const std::string& address) {
    std::lock_guard lock(by_address_mutex);
    const auto it = by_address.find(address);
    if (it != by_address.end() && --it->second == 0) by_address.erase(it);
  }
  bool under_pressure() const {
    // With shed_at at 0.8 and max_connections at 1000, pressure begins at 800 open connections.
    return static_cast<double>(connections.load()) >=
           limits.shed_at * static_cast<double>(limits.max_connections);
  }
};

const char* reason_for(int status) {
  return http::obsolete_reason(static_cast<http::status>(status)).data();
}

// One connection, kept alive by the shared pointer in whichever asynchronous step is pending. When
// the last step ends without starting another, the destructor runs and gives back both the total
// and the per-address place.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // `remote` has already been admitted by the listener.
  Session(tcp::socket socket, std::shared_ptr<Shared> shared, std::string remote)
      : stream_(std::move(socket)), shared_(std::move(shared)), remote_(std::move(remote)) {
    ++shared_->connections;
  }
  ~Session() {
    --shared_->connections;
    shared_->release(remote_);
  }

  void start() { read_header(); }

 private:
  void read_header() {
    // A parser handles a single message, so each request gets a new one. The buffer is kept, since
    // it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.header_bytes));
    // The real cap is set per path once the header is read.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    // The first request gets the header timeout, later ones the idle timeout. Pressure can only
    // shorten the wait: an idle limit of 60 with a shed limit of 5 waits 5 seconds.
    int wait = first_ ? shared_->limits.header_seconds : shared_->limits.idle_seconds;
    if (shared_->under_pressure()) wait = std::min(wait, shared_->limits.shed_seconds);
    stream_.expires_after(std::chrono::seconds(wait));
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
  }

  void on_header(beast::error_code ec) {
    first_ = false;
    // An oversized header still gets an answer. Other errors here, including a timeout or the peer
    // closing an idle connection, just end the session.
    if (ec == http::error::header_limit) return send_error(431, "Request header too large", false);
    if (ec) return fail_and_close(ec);
    const auto& req = parser_->get();
    std::string target(req.target());
    const auto q = target.find('?');
    const std::string path = target.substr(0, q);
    // The limit is chosen by method and by the path as sent, without its query and not yet
    // percent-decoded.
    const std::size_t cap = shared_->body_limit(std::string(req.method_string()), path);
    // A declared length over the cap is refused before the body is read: 2048 bytes against a cap
    // of 1024 gives 413 at once. A chunked body declares no length, so the parser's limit stops it
    // during the read and on_body() sends the 413.
    if (const auto len = parser_->content_length(); len && *len > cap) {
      return send_error(413, "Request body too large", false);
    }
    parser_->body_limit(cap);
    stream_.expires_after(std::chrono::seconds(shared_->limits.body_seconds));
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec2, std::size_t) { self->on_body(ec2); });
  }

  void on_body(beast::error_code ec) {
    if (ec == http::error::body_limit) return send_error(413, "Request body too large", false);
    if (ec) return fail_and_close(ec);
    // The stream timer is off while the handler works; write() sets a new one.
    stream_.expires_never();
    auto msg = parser_->release();
    auto request = std::make_shared<Request>();
    request->method = std::string(msg.method_string());
    const std::string target(msg.target());
    // The split comes before decoding, so an encoded "%3F" stays part of the path.
    const auto q = target.find('?');
    request->raw_path = target.substr(0, q);
    request->path = url_decode(request->raw_path, false);
    if (q != std::string::npos) request->raw_query = target.substr(q + 1);
    request->query = parse_query(request->raw_query);
    for (const auto& f : msg) {
      std::string name = lower(std::string(f.name_string()));
      bool merged = false;
      // Repeated headers are joined in order of arrival: values "a" and "b" under one name become
      // "a, b".
      for (auto& [k, v] : request->headers)
        if (k == name) {
          v += ", " + std::string(f.value());
          merged = true;
        }
      if (!merged) request->headers.emplace_back(std::move(name), std::string(f.value()));
    }
    request->body = std::move(msg.body());
    request->remote = remote_;
    keep_alive_ = msg.keep_alive();
    // Handlers may block on the database or an upstream fetch: run them on the worker pool.
    net::post(*shared_->workers, [self = shared_from_this(), request] {
      Response res;
      try {
        res = self->shared_->handler(*request);
      } catch (const std::exception& e) {
        std::cerr << "turnaki-server: " << request->method << " " << request->path << ": "
                  << e.what() << "\n";
        // The exception's text goes to the log only; the client gets a general message.
        res = json_response(500, {{"code", "XX000"}, {"message", "Internal server error"}});
      }
      // Returns to the session's strand, because the stream must not be touched from a worker
      // thread.
      net::post(self->stream_.get_executor(),
                [self, res = std::move(res)]() mutable { self->write(std::move(res)); });
    });
  }

  void send_error(int status, const std::string& message, bool keep) {
    // Callers pass false: after an oversized header or body, unread bytes of that request may
    // remain, and they would be taken for the next one.
    keep_alive_ = keep;
    auto res = json_response(status, {{"code", std::to_string(status)}, {"message", message}});
    res.set("Connection", "close");
    write(std::move(res));
  }

  void write(Response res) {
    res.set("Server", "turnaki-server");
    if (res.head_only) {
      auto out = std::make_shared<http::response<http::empty_body>>();
      out->result(static_cast<unsigned>(res.status));
      out->reason(reason_for(res.status));
      for (const auto& [k, v] : res.headers) out->set(k, v);
      // A HEAD answer declares the length the body would have had but sends none of it, so a
      // 5000-byte page still reports 5000.
      out->content_length(res.body.size());
      out->keep_alive(keep_alive_);
      stream_.expires_after(std::chrono::seconds(shared_->limits.body_seconds));
      http::async_write(stream_, *out,
                        [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
                          self->after_write(ec);
                        });
      return;
    }
    auto out = std::make_shared<http::response<http::string_body>>();
    out->result(static_cast<unsigned>(res.status));
    out->reason(reason_for(res.status));
    for (const auto& [k, v] : res.headers) out->set(k, v);
    out->body() = std::move(res.body);
    out->keep_alive(keep_alive_);
    // These statuses carry no body. It must be cleared before prepare_payload(), which works out
    // the length headers from it.
    if (res.status == 204 || res.status == 304) out->body().clear();
    out->prepare_payload();
    stream_.expires_after(std::chrono::seconds(shared_->limits.body_seconds));
    http::async_write(stream_, *out,
                      [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
                        self->after_write(ec);
                      });
  }

  void after_write(beast::error_code ec) {
    if (ec || !keep_alive_) return fail_and_close(ec);
    read_header();
  }

  void fail_and_close(beast::error_code) {
    // Errors are ignored because the peer may already be gone.
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Shared> shared_;
  std::string remote_;
  bool keep_alive_ = false;
  bool first_ = true;
};

// Accepts on one endpoint, with a single accept pending at a time. Failing to open, bind or listen
// throws out of the constructor, and so out of HttpServer's.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(net::io_context& ioc, tcp::endpoint ep, std::shared_ptr<Shared> shared)
      : ioc_(ioc),
        acceptor_(net::make_strand(ioc)),
        retry_(acceptor_.get_executor()),
        shared_(std::move(shared)) {
    acceptor_.open(ep.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(ep);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }
  tcp::endpoint local() const { return acceptor_.local_endpoint(); }
  void start() { accept(); }
  void close() {
    beast::error_code ec;
    acceptor_.close(ec);
    // The cancelled wait reports an error, so its callback does not start another accept.
    retry_.cancel();
  }

 private:
  void accept() {
    // Each socket gets its own strand, so one session's callbacks never overlap although several
    // threads run the context.
    acceptor_.async_accept(net::make_strand(ioc_), [self = shared_from_this()](beast::error_code ec,
                                                                               tcp::socket socket) {
      if (ec == net::error::operation_aborted) return;
      if (ec) {
        // Out of descriptors or similar: pause briefly instead of spinning on the error.
        self->retry_.expires_after(std::chrono::milliseconds(50));
        self->retry_.async_wait([self](beast::error_code e) {
          if (!e) self->accept();
        });
        return;
      }
      beast::error_code ignored;
      // The peer may have gone already; such connections are counted together under an empty
      // address.
      const auto ep = socket.remote_endpoint(ignored);
      std::string remote = ignored ? std::string() : ep.address().to_string();
      // The total is tested first, so admit() does not take an address place for a socket that is
      // refused anyway. Once admitted, the session's destructor gives the place back.
      if (self->shared_->connections.load() >= self->shared_->limits.max_connections ||
          !self->shared_->admit(remote)) {
        ++refused;
        socket.close(ignored);
      } else {
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), self->shared_, std::move(remote))->start();
      }
      self->accept();
    });
  }

  net::io_context& ioc_;
  tcp::acceptor acceptor_;
  // Declared after the acceptor because it is built from the acceptor's executor.
  net::steady_timer retry_;
  std::shared_ptr<Shared> shared_;
};

tcp::endpoint parse_endpoint(const std::string& text) {
  // The last colon separates the port, so "[::1]:8080" gives host "::1" after the brackets are
  // removed, and ":8080" falls back to 127.0.0.1. The host must be a numeric address or
  // "localhost"; other names throw.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos)
    throw std::runtime_error("listen address needs HOST:PORT: " + text);
  std::string host = text.substr(0, colon);
  if (host.size() > 1 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty() || host == "localhost") host = "127.0.0.1";
  const int port = std::stoi(text.substr(colon + 1));
  // Port 0 is allowed and lets the system choose; bound() then reports the actual port.
  if (port < 0 || port > 65535) throw std::runtime_error("bad port in " + text);
  return {net::ip::make_address(host), static_cast<unsigned short>(port)};
}

}  // namespace

std::size_t refused_connections() { return refused.load(); }

// Members are destroyed in reverse order, so the io_context goes last, after the listeners and the
// worker pool that use it.
struct HttpServer::Impl {
  net::io_context ioc;
  net::thread_pool workers;
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::vector<std::shared_ptr<Listener>> listeners;
  explicit Impl(int n) : workers(static_cast<std::size_t>(n)) {}
};

HttpServer::HttpServer(const std::vector<std::string>& listen, int workers, HttpLimits limits,
                       Handler handler, BodyLimit body_limit)
    : impl_(std::make_unique<Impl>(workers)) {
  impl_->shared->limits = limits;
  impl_->shared->handler = std::move(handler);
  impl_->shared->body_limit = std::move(body_limit);
  impl_->shared->workers = &impl_->workers;
  for (const auto& l : listen) {
    auto listener = std::make_shared<Listener>(impl_->ioc, parse_endpoint(l), impl_->shared);
    // Sockets listen from here on, but accepted connections are not handled until run() drives the
    // context.
    listener->start();
    impl_->listeners.push_back(std::move(listener));
  }
}

HttpServer::~HttpServer() {
  stop();
  // Waits for queued and running handlers before Impl is destroyed. Responses they post to the
  // stopped context are not sent.
  impl_->workers.join();
}

std::vector<std::string> HttpServer::bound() const {
  std::vector<std::string> out;
  for (const auto& l : impl_->listeners) {
    const auto ep = l->local();
    out.push_back(ep.address().to_string() + ":" + std::to_string(ep.port()));
  }
  return out;
}

std::size_t HttpServer::open_connections() const { return impl_->shared->connections.load(); }

void HttpServer::run() {
  // Between 2 and 4 threads: 16 cores give 4, and an unknown count, reported as 0, gives 2. The
  // calling thread is one of them, so the loop starts at 1.
  const unsigned n = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < n; ++i) threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (auto& t : threads) t.join();
}

void HttpServer::stop() {
  for (auto& l : impl_->listeners) l->close();
  // Makes run() return without waiting for open connections. The destructor calls stop() again,
  // which does no harm.
  impl_->ioc.stop();
}

}  // namespace turnaki
