#include "tools/server/ServerOptions.h"

#include <charconv>

namespace {

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

ServerOptionsResult parseServerOptions(std::span<const std::string_view> args) {
  ServerOptions options;
  auto refuse = [](std::string error) { return ServerOptionsResult{std::nullopt, std::move(error)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view flag = args[i];
    // The values that follow the flag; false when there are fewer than `count`.
    auto values = [&](size_t count) { return i + count < args.size(); };
    if (flag == "--help" || flag == "-h") {
      options.help = true;
    } else if (flag == "--test-endpoints") {
      options.testEndpoints = true;
    } else if (flag == "--port" || flag == "--pages") {
      if (!values(1)) return refuse(std::string(flag) + " needs a value");
      std::string_view value = args[++i];
      bool port = flag == "--port";
      auto number = port ? wholeNumber(value, 0, 65535) : wholeNumber(value, 0, 12);
      if (!number) {
        return refuse(std::string(flag) + (port ? " needs a port from 0 to 65535" : " needs a count from 0 to 12") +
                      ", got '" + std::string(value) + "'");
      }
      (port ? options.port : options.agreementPages) = *number;
    } else if (flag == "--data" || flag == "--config") {
      if (!values(1) || args[i + 1].empty()) return refuse(std::string(flag) + " needs a value");
      (flag == "--data" ? options.dataDir : options.configFile) = std::string(args[++i]);
    } else if (flag == "--cors-origin") {
      if (!values(1) || args[i + 1].empty())
        return refuse("--cors-origin needs an origin such as http://localhost:8000");
      options.corsOrigins.emplace_back(args[++i]);
    } else if (flag == "--tls") {
      if (!values(2)) return refuse("--tls needs a certificate file and a key file");
      options.certificateFile = std::string(args[++i]);
      options.keyFile = std::string(args[++i]);
    } else {
      return refuse("unknown argument " + std::string(flag) + " (see --help)");
    }
  }
  if (options.help) return {options, {}};
  if (options.port < 0) return refuse("--port P is required (0 picks a free port)");
  if (options.dataDir.empty()) return refuse("--data DIR is required");
  return {options, {}};
}

std::string serverUsage() {
  return R"(usage: pondro-server --port P --data DIR [--config FILE] [--tls CERT KEY] [--pages N]
                     [--cors-origin ORIGIN]... [--test-endpoints]

The local reference server of the game's services, on 127.0.0.1: the login configuration,
the level, custom and advert records, the real-name check, and the content host's privacy
text and user-agreement pages. It prints its address (http://127.0.0.1:PORT, or https://…
with --tls) on standard output once it takes requests, and stops on SIGTERM or SIGINT.

  --port P          the port to listen on; 0 picks a free one
  --data DIR        keeps the received records and each device's real-name status in
                    DIR/server.db (SQLite), made when missing
  --config FILE     the login answer, a JSON file served as it stands (default: code 200,
                    videos and tracking on, age rating 8+)
  --tls CERT KEY    serve HTTPS with the PEM certificate and key files
  --pages N         how many user-agreement pages there are, 0 to 12 (default 12)
  --cors-origin ORIGIN
                    let pages of ORIGIN (such as http://localhost:8000) call the server
                    from a browser; repeatable (default: pages served from this machine,
                    http://localhost or http://127.0.0.1 on any port)
  --test-endpoints  also keep the login requests, and serve GET
                    /_test/records?kind=level|custom|ad|login: the stored records of that
                    kind, oldest first, as a JSON array of {"path", "body", "headers"} (a
                    login's path with its query, and a null body)
  -h, --help        print this text and exit

Exit status: 0 after a stop by signal, 1 when the server cannot run (the port is taken, the
data folder cannot be used), 2 on bad arguments, with one line on standard error.
)";
}
