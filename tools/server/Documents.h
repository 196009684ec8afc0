#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The content host's documents: the privacy policy, a text, and the user agreement, one JPEG
// picture per page. A page is drawn from its section of the agreement's text (its heading, the
// Chinese text, the English one) on its first request and kept.
class Documents {
 public:
  static constexpr int kMaxPages = 12;
  static constexpr int kPageWidth = 640;  // each page is as tall as its text

  // Reads privacypolicy.txt and agreement.txt (12 sections, between lines "---") from
  // `folder`; `pages` (0 to 12) of them are served. Throws DocumentError.
  Documents(const std::filesystem::path& folder, int pages);

  const std::string& privacyPolicy() const { return privacyPolicy_; }
  int pages() const { return pages_; }
  // The JPEG file of page 1 … pages(); throws DocumentError when it cannot be drawn.
  std::string agreementPage(int page);

 private:
  std::string privacyPolicy_;
  std::vector<std::string> sections_;
  int pages_;
  std::mutex mutex_;  // the font library draws on one thread at a time
  std::map<int, std::string> drawn_;
};
