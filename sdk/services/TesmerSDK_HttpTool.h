#pragma once

#include <memory>
#include <string>

#include "sdk/framework/TesmerSDK_Singletons.h"
#include "sdk/services/TesmerSDK_HttpHelper.h"

// The blocking client with the SDK's five identification headers, for the maker's server: a
// route with `abs` false goes behind the service address and "/mini", with `abs` true it is the
// whole address. The calls block their caller until the exchange has ended.
class TesmerSDK_HttpTool : public TesmerSDK_SingletonAutoMono<TesmerSDK_HttpTool> {
 public:
  // Makes the client and gives it the identification headers, once.
  void checkHttp();
  std::string httpGet(const std::string& route, bool abs = false);
  std::string httpPost(const std::string& route, const std::string& data, bool abs = false);
  static std::string getUrl();

  TesmerSDK_HttpHelper& helper();

 private:
  std::string address(const std::string& route, bool abs) const;

  bool checking = false;
  std::unique_ptr<TesmerSDK_HttpHelper> http;
};
