#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of pondro-server.
struct ServerOptions {
  bool help = false;
  int port = -1;                         // 0: a free port
  std::string dataDir;                   // where the records and the devices' statuses are kept
  std::string database;                  // "postgresql://…": kept there instead
  int retainDays = 30;                   // records older than this are dropped
  int maxConnections = 10000;            // open at once, overall
  int maxConnectionsPerClient = 256;     // open at once from one address
  std::string configFile;                // the login answer; empty: the default one
  std::string certificateFile, keyFile;  // both set: HTTPS
  int agreementPages = 12;
  bool testEndpoints = false;
  std::vector<std::string> corsOrigins;  // --cors-origin, repeatable; none: pages of this machine
};

struct ServerOptionsResult {
  std::optional<ServerOptions> options;
  std::string error;  // one line, when options is empty
};

ServerOptionsResult parseServerOptions(std::span<const std::string_view> args);
std::string serverUsage();
