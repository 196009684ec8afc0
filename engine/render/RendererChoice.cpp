#include "engine/render/RendererChoice.h"

#include <SDL_video.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The virtual machine's graphics device asked whether its host draws 3-D for it, as the kernel's
// virtio-gpu interface has it: `value` points at the int it answers in.
struct VirtioGpuParameter {
  uint64_t param;
  uint64_t value;
};
constexpr uint64_t kVirtioGpu3dFeatures = 1;
constexpr unsigned long kVirtioGpuGetParameter = _IOWR('d', 0x40 + 0x03, VirtioGpuParameter);

// Whether the render node `node` of a device of `driver` draws 3-D. A virtual machine's graphics
// device has a render node with or without the host's 3-D behind it; without, GL on it rasterises
// in software.
bool rendersThreeD(const fs::path& node, const std::string& driver) {
  if (driver != "virtio_gpu") return true;
  const int device = open(node.c_str(), O_RDWR | O_CLOEXEC);
  if (device < 0) return false;
  int threeD = 0;
  VirtioGpuParameter query{kVirtioGpu3dFeatures, reinterpret_cast<uintptr_t>(&threeD)};
  const bool answered = ioctl(device, kVirtioGpuGetParameter, &query) == 0;
  close(device);
  return answered && threeD != 0;
}

// The kernel drivers behind the render nodes this process may open that draw 3-D, less those of
// display-only devices (virtual or plain frame buffers) that no GL driver draws with.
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
    if (!rendersThreeD(entry.path(), driver)) continue;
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

bool isSoftwareRasteriser(std::string_view glRenderer) {
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                "Software Rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [glRenderer](std::string_view name) { return glRenderer.find(name) != std::string_view::npos; });
}

void warnOfSoftwareRasteriser() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name || !isSoftwareRasteriser(reinterpret_cast<const char*>(name))) return;
  Log::warning(std::string("the accelerated renderer draws with ") + reinterpret_cast<const char*>(name) +
               ", which rasterises on the processor: far slower and larger than --renderer software");
}

RendererChoice chooseRenderer(RendererKind asked, std::string_view videoDriver) {
  if (asked == RendererKind::Software) return {false, "asked for"};
  if (asked == RendererKind::Accelerated) return {true, "asked for"};
  if (videoDriver == "offscreen" || videoDriver == "dummy") return {false, "the video driver shows nothing"};
  if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::string_view(forced) != "0") {
    return {false, "LIBGL_ALWAYS_SOFTWARE is set"};
  }
  std::vector<std::string> drivers = graphicsProcessorDrivers();
  if (drivers.empty()) return {false, "no graphics processor (no render node in /dev/dri that draws 3-D)"};
  if (videoDriver == "x11" && !xServerRendersDirectly()) {
    return {false, "the X server draws no GL on the graphics processor (neither DRI3 nor DRI2)"};
  }
  return {true, "graphics processor " + drivers.front()};
}

}  // namespace eng
