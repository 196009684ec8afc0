// The one file that includes the network library: its headers are heavy.
#include "tools/server/HttpListener.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// TLS 1.2's forward-secret AEAD suites; TLS 1.3 has no others.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// Counts the open connections, overall and by client address, and refuses those beyond the caps.
class ConnectionCount {
 public:
  explicit ConnectionCount(const ListenerLimits& limits) : limits_(limits) {}

  bool admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& fromAddress = byAddress_[address];
    if (open_ >= limits_.maxConnections || fromAddress >= limits_.maxConnectionsPerClient) {
      if (fromAddress == 0) byAddress_.erase(address);
      return false;
    }
    ++fromAddress;
    ++open_;
    return true;
  }
  void release(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (--byAddress_[address] == 0) byAddress_.erase(address);
    --open_;
  }
  // Past three quarters of the cap, kept-alive connections are let go after their answer.
  bool busy() const { return open_.load(std::memory_order_relaxed) * 4 > limits_.maxConnections * 3; }

 private:
  const ListenerLimits& limits_;
  std::mutex mutex_;
  std::atomic<int> open_{0};  // changed under the lock, read without it
  std::unordered_map<std::string, int> byAddress_;
};

struct Shared {
  Shared(ListenerLimits givenLimits, ServiceHandler givenHandler, RefusalMaker givenRefusal)
      : limits(givenLimits), handler(std::move(givenHandler)), refusal(std::move(givenRefusal)) {}

  ListenerLimits limits;
  ServiceHandler handler;
  RefusalMaker refusal;
  ConnectionCount connections{limits};
};

std::string describeReadError(const beast::error_code& error, const ListenerLimits& limits, int& status) {
  if (error == http::error::header_limit) {
    status = 431;
    return "the request head is longer than " + std::to_string(limits.maxHeadBytes) + " bytes";
  }
  if (error == http::error::body_limit) {
    status = 413;
    return "the body is longer than " + std::to_string(limits.maxBodyBytes) + " bytes";
  }
  status = 400;
  return "the request is malformed: " + error.message();
}

// One connection: reads a request within the deadline, hands it on, writes its answer, and
// waits for the next one while the connection is kept alive.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
  static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

 public:
  template <class... StreamArgs>
  Session(std::shared_ptr<Shared> shared, std::string address, tcp::socket&& socket, StreamArgs&... args)
      : shared_(std::move(shared)), address_(std::move(address)), stream_(std::move(socket), args...) {}
  ~Session() { shared_->connections.release(address_); }

  void start() {
    lowest().expires_after(shared_->limits.requestDeadline);
    if constexpr (kSecure) {
      stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code error) {
        if (!error) self->readRequest();
      });
    } else {
      readRequest();
    }
  }

 private:
  beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

  // A kept-alive connection: the deadline of a request starts with its first byte. A busy
  // server waits only a second for it.
  void awaitNextRequest() {
    if (buffer_.size() > 0) return readRequest();
    lowest().expires_after(shared_->connections.busy() ? std::chrono::seconds(1) : shared_->limits.idleTimeout);
    stream_.async_read_some(buffer_.prepare(1024),
                            [self = this->shared_from_this()](beast::error_code error, size_t got) {
                              if (error) return self->close();
                              self->buffer_.commit(got);
                              self->readRequest();
                            });
  }

  void readRequest() {
    lowest().expires_after(shared_->limits.requestDeadline);
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.maxHeadBytes));
    parser_->body_limit(shared_->limits.maxBodyBytes);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, size_t) { self->onRead(error); });
  }

  void onRead(beast::error_code error) {
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::eof ||
        error == net::error::operation_aborted || error == net::error::connection_reset) {
      return close();
    }
    if (error) {
      int status = 400;
      std::string why = describeReadError(error, shared_->limits, status);
      return answer(shared_->refusal(status, why), false);
    }
    http::request<http::string_body> message = parser_->release();
    size_t lines = static_cast<size_t>(std::distance(message.begin(), message.end()));
    if (lines > shared_->limits.maxHeaderLines) {
      return answer(shared_->refusal(431, "the request has more than " +
                                              std::to_string(shared_->limits.maxHeaderLines) + " header lines"),
                    false);
    }
    keepAlive_ = message.keep_alive();
    version_ = message.version();
    // The handler's answer may come from another thread: it is written on this connection's own
    // (at once when it comes on that thread).
    lowest().expires_never();
    shared_->handler(requestOf(std::move(message)), [self = this->shared_from_this()](ServiceAnswer reply) {
      net::dispatch(self->stream_.get_executor(),
                    [self, reply = std::move(reply)]() mutable { self->answer(std::move(reply), self->keepAlive_); });
    });
  }

  ServiceRequest requestOf(http::request<http::string_body>&& message) const {
    ServiceRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
    request.body = std::move(message.body());
    request.clientAddress = address_;
    return request;
  }

  void answer(ServiceAnswer reply, bool keepAlive) {
    keepAlive = keepAlive && !shared_->connections.busy();
    response_.emplace(static_cast<http::status>(reply.status), version_ ? version_ : 11);
    if (!reply.contentType.empty()) response_->set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) response_->set(name, value);
    response_->body() = std::move(reply.body);
    response_->keep_alive(keepAlive);
    response_->prepare_payload();
    lowest().expires_after(shared_->limits.requestDeadline);
    http::async_write(stream_, *response_,
                      [self = this->shared_from_this(), keepAlive](beast::error_code error, size_t) {
                        if (error || !keepAlive) return self->close();
                        self->response_.reset();
                        self->awaitNextRequest();
                      });
  }

  void close() {
    if constexpr (kSecure) {
      lowest().expires_after(std::chrono::seconds(1));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
      beast::error_code ignored;
      lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
  }

  std::shared_ptr<Shared> shared_;
  std::string address_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::string_body>> response_;
  bool keepAlive_ = false;
  unsigned version_ = 11;
};

using PlainSession = Session<beast::tcp_stream>;
using SecureSession = Session<beast::ssl_stream<beast::tcp_stream>>;

std::optional<ssl::context> tlsContext(const ListenerSettings& settings) {
  if (settings.certificateFile.empty()) return std::nullopt;
  ssl::context context(ssl::context::tls_server);
  context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                      ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  SSL_CTX* native = context.native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
  beast::error_code error;
  if (SSL_CTX_set_cipher_list(native, kTls12Ciphers) != 1 ||
      context.use_certificate_chain_file(settings.certificateFile, error) ||
      context.use_private_key_file(settings.keyFile, ssl::context::pem, error) ||
      SSL_CTX_check_private_key(native) != 1) {
    throw TlsSetupError("--tls: cannot use the certificate and key given");
  }
  return context;
}

}  // namespace

struct HttpListener::Impl {
  Impl(ListenerSettings settings, ServiceHandler handler, RefusalMaker refusal)
      : threads(settings.threads > 0 ? settings.threads
                                     : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u))),
        tls(tlsContext(settings)),
        shared(std::make_shared<Shared>(settings.limits, std::move(handler), std::move(refusal))),
        contexts(static_cast<size_t>(threads)),
        acceptor(contexts[0].context) {
    beast::error_code error;
    tcp::endpoint endpoint(net::ip::make_address(settings.host, error), static_cast<unsigned short>(settings.port));
    if (!error) acceptor.open(endpoint.protocol(), error);
    // A port another server listens on is refused, not shared; a restart may still take the
    // port of an ended run at once.
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(settings.limits.listenBacklog, error);
    if (error) throw ListenError("cannot listen on " + settings.host + ":" + std::to_string(settings.port));
  }

  void accept() {
    // Each connection lives on one thread's context from its start to its end: no locks
    // between its steps, and the threads share nothing but the count of connections.
    net::io_context& next = contexts[nextContext++ % contexts.size()].context;
    acceptor.async_accept(next, [this](beast::error_code error, tcp::socket socket) {
      if (error == net::error::operation_aborted || !acceptor.is_open()) return;
      if (!error) admit(std::move(socket));
      accept();
    });
  }

  void admit(tcp::socket socket) {
    beast::error_code error;
    std::string address = socket.remote_endpoint(error).address().to_string();
    if (error || !shared->connections.admit(address)) return;  // the socket closes here
    socket.set_option(tcp::no_delay(true), error);
    if (tls) {
      std::make_shared<SecureSession>(shared, std::move(address), std::move(socket), *tls)->start();
    } else {
      std::make_shared<PlainSession>(shared, std::move(address), std::move(socket))->start();
    }
  }

  // A context run by one thread alone.
  struct SingleThreaded {
    net::io_context context{1};
  };

  int threads;
  std::optional<ssl::context> tls;  // outlives the connections that use it
  std::shared_ptr<Shared> shared;
  std::vector<SingleThreaded> contexts;
  size_t nextContext = 0;  // the acceptor's own thread alone moves it
  tcp::acceptor acceptor;
};

HttpListener::HttpListener(ListenerSettings settings, ServiceHandler handler, RefusalMaker refusal)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(handler), std::move(refusal))) {}

HttpListener::~HttpListener() = default;

int HttpListener::port() const { return impl_->acceptor.local_endpoint().port(); }

bool HttpListener::secure() const { return impl_->tls.has_value(); }

void HttpListener::run() {
  // The contexts without connections yet must not run out of work and end.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
  for (auto& each : impl_->contexts) keepRunning.push_back(net::make_work_guard(each.context));
  impl_->accept();
  std::vector<std::thread> others;
  for (size_t i = 1; i < impl_->contexts.size(); ++i) {
    others.emplace_back([this, i] { impl_->contexts[i].context.run(); });
  }
  impl_->contexts[0].context.run();
  for (auto& thread : others) thread.join();
}

void HttpListener::stop() {
  net::post(impl_->contexts[0].context, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    for (auto& each : impl_->contexts) each.context.stop();
  });
}
