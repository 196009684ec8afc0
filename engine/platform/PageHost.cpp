/*
 * Carries the game's calls to the page's JavaScript and the page's messages back. callStatic sends
 * the arguments as one JSON array and gets back a heap text tagged with its kind, which readAnswer
 * turns into a HostValue or an exception. In the other direction, the function that listen
 * installs copies three texts to the heap for pondro_web_host_message, which posts them on the
 * HostBridge. listen has to run before the page can send its first message.
 */
#include "engine/platform/PageHost.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/World.h"

namespace eng::web {
namespace {

// A text as a JSON string.
std::string jsonText(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string jsonValue(const HostValue& value) {
  if (auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (auto* whole = std::get_if<int32_t>(&value)) return std::to_string(*whole);
  if (auto* number = std::get_if<float>(&value)) {
    char text[32];
    // Nine significant digits are enough to get the same float back: 0.1f is written as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*number));
    return text;
  }
  if (auto* text = std::get_if<std::string>(&value)) return jsonText(*text);
  return "null";
}

// The page answers "KIND\x1fVALUE": bool (1 or 0), int, float, text, nothing, or error with
// the message of what the host threw.
HostValue readAnswer(const std::string& answer, std::string_view method) {
  // Only the first separator splits, so a text value may contain more of them. "int\x1f42" gives
  // kind "int" and value "42"; an answer without a separator is all kind.
  size_t unit = answer.find('\x1f');
  std::string kind = answer.substr(0, unit);
  std::string value = unit == std::string::npos ? "" : answer.substr(unit + 1);
  if (kind == "bool") return value == "1";
  if (kind == "int") return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
  if (kind == "float") return std::strtof(value.c_str(), nullptr);
  if (kind == "text") return value;
  if (kind == "nothing") return std::monostate{};
  throw std::runtime_error("the page's host failed in " + std::string(method) + ": " + value);
}

}  // namespace

bool PageHost::present() {
  // clang-format off
  return EM_ASM_INT({ return Module["pondroHost"] && typeof Module["pondroHost"].callStatic === "function" ? 1 : 0; });
  // clang-format on
}

void PageHost::listen() {
  // clang-format off
  EM_ASM({
    const copy = function(text) {
      const size = lengthBytesUTF8(text) + 1;
      const at = _malloc(size);
      stringToUTF8(text, at, size);
      return at;
    };
    Module["pondroHostMessage"] = function(node, method, text) {
      // The three copies now belong to pondro_web_host_message, which frees them. String() lets
      // the page pass other values too: the number 5 arrives as "5".
      Module._pondro_web_host_message(copy(String(node)), copy(String(method)), copy(String(text)));
    };
  });
  // clang-format on
}

HostValue PageHost::callStatic(std::string_view className, std::string_view method,
                               const std::vector<HostValue>& args) {
  std::string json = "[";
  for (size_t i = 0; i < args.size(); ++i) json += (i ? "," : "") + jsonValue(args[i]);
  json += "]";
  // The views need not end in a NUL, which UTF8ToString relies on, so both names are copied first.
  const std::string klass(className), name(method);
  // clang-format off
  auto* answer = reinterpret_cast<char*>(EM_ASM_INT(
      {
        let text;
        const unit = String.fromCharCode(31);
        try {
          const value =
              Module["pondroHost"].callStatic(UTF8ToString($0), UTF8ToString($1), JSON.parse(UTF8ToString($2)));
          if (value === undefined || value === null)
            text = "nothing" + unit;
          else if (typeof value === "object" && "kind" in value) {
            // JavaScript does not tell 2.0 from 2, so a plain 2 goes back as an int. A host that
            // means a float returns an object such as {kind: "float", value: 2}.
            const kind = value.kind;
            text = kind + unit + (kind === "bool" ? (value.value ? "1" : "0") : String(value.value));
          } else if (typeof value === "boolean")
            text = "bool" + unit + (value ? "1" : "0");
          else if (typeof value === "number")
            text = (Number.isInteger(value) ? "int" : "float") + unit + value;
          else
            text = "text" + unit + String(value);
        } catch (error) {
          // The exception is caught here and crosses as text; readAnswer throws it again as a
          // std::runtime_error.
          text = "error" + unit + String(error && error.message || error);
        }
        const size = lengthBytesUTF8(text) + 1;
        const copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
      },
      klass.c_str(), name.c_str(), json.c_str()));
  // clang-format on
  std::string text = answer ? answer : "";
  // The JavaScript side allocated the answer with _malloc; it is freed once `text` holds a copy.
  std::free(answer);
  return readAnswer(text, method);
}

}  // namespace eng::web

// A message of the page's host: queued on the bridge; an event wakes a loop that is idle.
extern "C" EMSCRIPTEN_KEEPALIVE void pondro_web_host_message(char* node, char* method, char* text) {
  // post takes std::string parameters, so the bridge has its own copies before the buffers are
  // freed.
  eng::World::current().service<eng::HostBridge>().post(node, method, text);
  std::free(node);
  std::free(method);
  std::free(text);
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}
