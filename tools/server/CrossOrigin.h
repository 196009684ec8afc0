#pragma once

#include <string>
#include <vector>

#include "tools/server/HttpExchange.h"

// Pages of these origins ("http://localhost:8000") may call the server from a browser: their
// preflights are answered and their answers carry the origin. With none given, pages served
// from this machine (http://localhost or http://127.0.0.1, any port) may. Other origins get no
// such header, so that the browser keeps the answers from their pages.
ServiceHandler allowCrossOrigin(ServiceHandler routes, std::vector<std::string> origins);

// Whether a page of `origin` may call the server under `allowed` (see allowCrossOrigin).
bool crossOriginAllowed(const std::string& origin, const std::vector<std::string>& allowed);
