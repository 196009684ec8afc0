/*
 * Builds the client on first use and sends both kinds of request through it, passing the finished
 * address a second time as the referer.
 */
#include "sdk/services/TesmerSDK_HttpTool.h"

#include "sdk/services/TesmerSDK_WebRequest.h"

void TesmerSDK_HttpTool::checkHttp() {
  // A second run would replace the client and drop the cookies it has gathered, so the flag lets
  // the first one stay.
  if (checking) return;
  checking = true;
  http = std::make_unique<TesmerSDK_HttpHelper>();
  for (const auto& [name, value] : TesmerSDK_WebRequest::IdentificationHeaders()) http->AddHeader(name, value);
}

TesmerSDK_HttpHelper& TesmerSDK_HttpTool::helper() {
  checkHttp();
  return *http;
}

std::string TesmerSDK_HttpTool::getUrl() { return TesmerSDK_WebRequest::getUrl(); }

std::string TesmerSDK_HttpTool::address(const std::string& route, bool abs) const {
  return abs ? route : getUrl() + route;
}

std::string TesmerSDK_HttpTool::httpGet(const std::string& route, bool abs) {
  std::string url = address(route, abs);
  return helper().HttpGet(url, url);
}

std::string TesmerSDK_HttpTool::httpPost(const std::string& route, const std::string& data, bool abs) {
  std::string url = address(route, abs);
  return helper().HttpPost(url, data, url);
}
