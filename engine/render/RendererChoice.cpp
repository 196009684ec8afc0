#include "engine/render/RendererChoice.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

// The kernel drivers behind the render nodes this process may open, less those of display-only
// devices (virtual or plain frame buffers) that no GL driver draws with.
std::vector<std::string> graphicsProcessorDrivers() {
  static constexpr std::array<std::string_view, 9> kDisplayOnly = {
      "vgem", "vkms", "qxl", "bochs-drm", "cirrus", "simpledrm", "udl", "hyperv_drm", "evdi"};
  std::vector<std::string> drivers;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/dri", error)) {
    const std::string node = entry.path().filename().string();
    if (!node.starts_with("renderD") || access(entry.path().c_str(), R_OK | W_OK) != 0) continue;
    std::string driver = fs::read_symlink("/sys/class/drm/" + node + "/device/driver", error).filename().string();
    if (driver.empty() || std::find(kDisplayOnly.begin(), kDisplayOnly.end(), driver) != kDisplayOnly.end()) continue;
    drivers.push_back(std::move(driver));
  }
  return drivers;
}

// Whether the X server lets the GL driver draw into its windows on a graphics processor (DRI3,
// or the older DRI2). A virtual server (Xvfb) or a remote display offers neither. The X library
// is the one SDL has loaded already.
bool xServerRendersDirectly() {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!x11) return false;
  using OpenDisplay = void* (*)(const char*);
  using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
  using CloseDisplay = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
  auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
  bool direct = false;
  if (open && query && close) {
    if (void* display = open(nullptr)) {
      int opcode = 0, event = 0, error = 0;
      direct = query(display, "DRI3", &opcode, &event, &error) || query(display, "DRI2", &opcode, &event, &error);
      close(display);
    }
  }
  dlclose(x11);
  return direct;
}

}  // namespace

RendererChoice chooseRenderer(RendererKind asked, std::string_view videoDriver) {
  if (asked == RendererKind::Software) return {false, "asked for"};
  if (asked == RendererKind::Accelerated) return {true, "asked for"};
  if (videoDriver == "offscreen" || videoDriver == "dummy") return {false, "the video driver shows nothing"};
  if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::string_view(forced) != "0") {
    return {false, "LIBGL_ALWAYS_SOFTWARE is set"};
  }
  std::vector<std::string> drivers = graphicsProcessorDrivers();
  if (drivers.empty()) return {false, "no graphics processor (no render node in /dev/dri)"};
  if (videoDriver == "x11" && !xServerRendersDirectly()) {
    return {false, "the X server draws no GL on the graphics processor (neither DRI3 nor DRI2)"};
  }
  return {true, "graphics processor " + drivers.front()};
}

}  // namespace eng
