/*
 * Reads the command line from left to right into a ServerOptions and holds the help text.
 * parseServerOptions() stops at the first bad argument and returns its reason in place of options.
 * What concerns the options as a whole, such as a required port, is checked after the loop, when
 * all flags have been seen. A repeated flag replaces its earlier value, except --cors-origin,
 * which collects them.
 */
#include "tools/server/ServerOptions.h"

#include <charconv>

namespace {

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: from_chars stops at the "x" of "80x", so `end` falls short
  // and the text is refused. Empty text, a leading space or plus sign, and a number too large for
  // an int are refused as well.
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

ServerOptionsResult parseServerOptions(std::span<const std::string_view> args) {
  ServerOptions options;
  auto refuse = [](std::string error) { return ServerOptionsResult{std::nullopt, std::move(error)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    // Each branch that takes a value moves i on to it, so the loop's own step then lands on the
    // next flag.
    std::string_view flag = args[i];
    // The values that follow the flag; false when there are fewer than `count`.
    auto values = [&](size_t count) { return i + count < args.size(); };
    if (flag == "--help" || flag == "-h") {
      // Only noted here, so a bad argument elsewhere on the line is still refused, even after
      // --help.
      options.help = true;
    } else if (flag == "--test-endpoints") {
      options.testEndpoints = true;
    } else if (flag == "--port" || flag == "--pages") {
      if (!values(1)) return refuse(std::string(flag) + " needs a value");
      std::string_view value = args[++i];
      bool port = flag == "--port";
      // 0 is valid for both flags: a free port for --port, no agreement pages for --pages.
      auto number = port ? wholeNumber(value, 0, 65535) : wholeNumber(value, 0, 12);
      if (!number) {
        return refuse(std::string(flag) + (port ? " needs a port from 0 to 65535" : " needs a count from 0 to 12") +
                      ", got '" + std::string(value) + "'");
      }
      (port ? options.port : options.agreementPages) = *number;
    } else if (flag == "--retain-days") {
      if (!values(1)) return refuse("--retain-days needs a value");
      // At least one day, so the cutoff for old records always lies in the past. The step to the
      // value happens in this call; the message below reads the same argument again through
      // args[i].
      auto days = wholeNumber(args[++i], 1, 36500);
      if (!days)
        return refuse("--retain-days needs a count of days from 1 to 36500, got '" + std::string(args[i]) + "'");
      options.retainDays = *days;
    } else if (flag == "--max-connections" || flag == "--max-per-client") {
      if (!values(1)) return refuse(std::string(flag) + " needs a value");
      // 0 is refused for both limits, so it cannot be used to mean "no limit".
      auto count = wholeNumber(args[++i], 1, 1000000);
      if (!count) {
        return refuse(std::string(flag) + " needs a count from 1 to 1000000, got '" + std::string(args[i]) + "'");
      }
      (flag == "--max-connections" ? options.maxConnections : options.maxConnectionsPerClient) = *count;
    } else if (flag == "--db") {
      // The order of the tests matters: args[i + 1] exists only if values(1) holds. The prefixes
      // are the two that openRecordStore() recognises. The message does not repeat the value,
      // since such an address can carry a password.
      if (!values(1) || !(args[i + 1].starts_with("postgresql://") || args[i + 1].starts_with("postgres://"))) {
        return refuse("--db needs a postgresql:// address");
      }
      options.database = std::string(args[++i]);
    } else if (flag == "--data" || flag == "--config") {
      // An empty value is refused here because an empty dataDir means further down that --data was
      // not given.
      if (!values(1) || args[i + 1].empty()) return refuse(std::string(flag) + " needs a value");
      (flag == "--data" ? options.dataDir : options.configFile) = std::string(args[++i]);
    } else if (flag == "--cors-origin") {
      if (!values(1) || args[i + 1].empty())
        return refuse("--cors-origin needs an origin such as http://localhost:8000");
      options.corsOrigins.emplace_back(args[++i]);
    } else if (flag == "--tls") {
      // Takes the certificate and the key together, so this loop never sets one without the other.
      if (!values(2)) return refuse("--tls needs a certificate file and a key file");
      options.certificateFile = std::string(args[++i]);
      options.keyFile = std::string(args[++i]);
    } else {
      return refuse("unknown argument " + std::string(flag) + " (see --help)");
    }
  }
  // Comes before the checks for required flags, so that --help works on its own.
  if (options.help) return {options, {}};
  // wholeNumber() lets no negative port through, so a value below 0 means that --port was not
  // given.
  if (options.port < 0) return refuse("--port P is required (0 picks a free port)");
  // Either one is enough and both together are accepted; openRecordStore() looks at the database
  // address first and uses the folder only when that is no PostgreSQL address.
  if (options.dataDir.empty() && options.database.empty()) return refuse("--data DIR or --db URL is required");
  return {options, {}};
}

// The limits and defaults in this text are typed out, not taken from the code. A changed bound,
// such as the 12 pages in parseServerOptions(), has to be changed here and in its error message
// too.
std::string serverUsage() {
  return R"(usage: pondro-server --port P (--data DIR | --db URL) [--retain-days N] [--config FILE]
                     [--tls CERT KEY] [--pages N] [--max-connections N] [--max-per-client N]
                     [--cors-origin ORIGIN]... [--test-endpoints]

The local reference server of the game's services, on 127.0.0.1: the login configuration,
the level, custom and advert records, the real-name check, and the content host's privacy
text and user-agreement pages. Of a record it keeps only the members its endpoint defines and
the time it came; of a real-name check only the outcome. It prints its address
(http://127.0.0.1:PORT, or https://… with --tls) on standard output once it takes requests,
and stops on SIGTERM or SIGINT.

  --port P          the port to listen on; 0 picks a free one
  --data DIR        keeps the received records and each device's real-name status in
                    DIR/server.db (SQLite), made when missing
  --db URL          keeps them in a PostgreSQL database instead, for example
                    postgresql://user@host/db or postgresql:///db?host=/run/postgresql;
                    several servers may share one database
  --retain-days N   drops the records received more than N days ago (default 30), at start
                    and every hour; the real-name statuses stay
  --config FILE     the login answer, a JSON file served as it stands (default: code 200,
                    videos and tracking on, age rating 8+)
  --tls CERT KEY    serve HTTPS only (TLS 1.2 or later, forward-secret AEAD suites) with the
                    PEM certificate and key files
  --pages N         how many user-agreement pages there are, 0 to 12 (default 12)
  --max-connections N
                    connections open at once (default 10000); past three quarters of it,
                    kept-alive connections are closed after their answer
  --max-per-client N
                    connections open at once from one address (default 256)
  --cors-origin ORIGIN
                    let pages of ORIGIN (such as http://localhost:8000) call the server
                    from a browser; repeatable (default: pages served from this machine,
                    http://localhost or http://127.0.0.1 on any port)
  --test-endpoints  also keep the login requests, and serve GET
                    /_test/records?kind=level|custom|ad|login: the stored records of that
                    kind, oldest first, as a JSON array of {"path", "body", "receivedMs",
                    "headers"} (a login's path with its query, and a null body); the path
                    and headers are those this run received, kept in memory only
  -h, --help        print this text and exit

Exit status: 0 after a stop by signal, 1 when the server cannot run (the port is taken, the
store cannot be opened), 2 on bad arguments, with one line on standard error.
)";
}
