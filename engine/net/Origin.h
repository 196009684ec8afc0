#pragma once

#include <optional>
#include <string>

namespace eng {

// Where an address leads as far as trust goes: its scheme, host and port. A request's headers
// (the device's identifiers among them), its body and its cookies are meant for one origin, and
// the HTTP clients keep them there; so two spellings of one origin must compare equal.
struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case; an IPv6 address in brackets
  int port = 0;        // spelt out where the scheme implies it

  // None for an address that is not absolute or names no host.
  static std::optional<Origin> of(const std::string& url);
  std::string text() const;  // "https://host:443"
  bool secure() const { return scheme == "https"; }
  friend bool operator==(const Origin&, const Origin&) = default;
};

bool isRedirectStatus(int status);

// A redirect an answer asks for, and what the client has followed so far.
struct RedirectHop {
  int status = 0;
  bool post = false;
  std::string from;  // the address that answered
  std::string to;    // the address its answer names
  int followed = 0;  // redirects followed before this one
  int allowed = 0;
};

// Why the redirect may not be followed, as "the redirect (302) is not followed: …"; empty when it
// may. Only a GET follows one, at most `allowed` in all, and only within the origin it came from
// (so https never falls back to http): the request's headers then reach no other server. A
// POST's body is never sent again, nor is the POST turned into a GET whose answer would report
// as delivered what the server did not take where it was sent.
std::string redirectRefusal(const RedirectHop& hop);

}  // namespace eng
