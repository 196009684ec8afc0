#pragma once

#include <string>

// Bare HTTP/1.1 over sockets of the test's own, for what a well-behaved client would never send
// (bytes that are no text, oversized heads, a head that never ends) and for connections from
// other loopback addresses.
namespace rawhttp {

// The port of "http://127.0.0.1:PORT".
int portOf(const std::string& url);

// A connected socket from the loopback address `from`, or -1.
int connectTo(int port, const char* from = "127.0.0.1");

// Sends `bytes` on a fresh connection and reads until the server closes it or 20 s pass.
std::string exchange(int port, const std::string& bytes, const char* from = "127.0.0.1");

// True once the server has closed `socket` (waits up to `seconds`).
bool closedByServer(int socket, int seconds);

int statusOf(const std::string& answer);
std::string bodyOf(const std::string& answer);

// A GET of `target` with a uuid header, closed after the answer.
std::string getRequest(const std::string& target, const std::string& uuid = "");

}  // namespace rawhttp
