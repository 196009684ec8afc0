#include "engine/audio/Audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Log.h"

namespace eng {

class Audio::Backend {
 public:
  virtual ~Backend() = default;
  virtual Voice play(const std::shared_ptr<const AudioClip>& clip, float offset, bool loop, float volume) = 0;
  virtual void setVolume(Voice voice, float volume) = 0;
  virtual void pause(Voice voice) = 0;
  virtual void resume(Voice voice) = 0;
  virtual void stop(Voice voice) = 0;
  virtual bool isSilent() const = 0;
};

namespace {

// No device: voices exist only as numbers; the sources keep time themselves.
class SilentBackend final : public Audio::Backend {
 public:
  Audio::Voice play(const std::shared_ptr<const AudioClip>&, float, bool, float) override { return next_++; }
  void setVolume(Audio::Voice, float) override {}
  void pause(Audio::Voice) override {}
  void resume(Audio::Voice) override {}
  void stop(Audio::Voice) override {}
  bool isSilent() const override { return true; }

 private:
  Audio::Voice next_ = 1;
};

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// While SDL looks for a sound card, ALSA prints its own complaints to standard error, a screen
// of them on a machine without one. SDL reports the failure that matters, so ALSA's lines are
// dropped. This loads the very library SDL uses; where it is not installed there is nothing to
// quiet. It stays loaded, so that the handler stays set.
bool quietAlsa() {
#ifdef __EMSCRIPTEN__
  return false;  // a page plays through the browser's audio, and has no libraries to load
#endif
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return false;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  return setHandler && setHandler(ignoreAlsaMessage) == 0;
}

// One line for the player; why the device did not open goes to the debug log.
void reportSilence(const char* reason) {
  Log::debug(std::string("no audio device: ") + reason);
  Log::warning("no sound device; playing silently");
}

}  // namespace

// SDL's audio subsystem, up while it lives. A device search that failed leaves it up, since
// closing it then joins the threads of the search and blocks for up to a tenth of a second:
// the close waits for the end of the world, off the frames.
class AudioSubsystem {
 public:
  AudioSubsystem() : up_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
  ~AudioSubsystem() {
    if (up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool up() const { return up_; }

 private:
  bool up_;
};

namespace {

// SDL's audio device, playing the mix (AudioMix). The device's thread renders under the device's
// lock, which the calls from the game take too, so a voice never changes halfway through a mix.
class DeviceBackend final : public Audio::Backend {
 public:
  static std::unique_ptr<DeviceBackend> open(const AudioSubsystem& subsystem) {
    if (!subsystem.up()) {
      reportSilence(SDL_GetError());
      return nullptr;
    }
    std::unique_ptr<DeviceBackend> backend(new DeviceBackend());
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioClip::kChannels;
    wanted.samples = 1024;
    wanted.callback = &DeviceBackend::render;
    wanted.userdata = backend.get();
    // No change of format allowed: SDL converts to whatever the device takes.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (backend->device_ == 0) {
      reportSilence(SDL_GetError());
      return nullptr;
    }
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
  }

  ~DeviceBackend() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a mix under way
  }

  Audio::Voice play(const std::shared_ptr<const AudioClip>& clip, float offset, bool loop, float volume) override {
    const auto first = static_cast<size_t>(std::max(offset, 0.0f) * AudioClip::kFrequency);
    Locked lock(device_);
    return mix_.add(clip, first, loop, volume);
  }

  void setVolume(Audio::Voice voice, float volume) override {
    Locked lock(device_);
    mix_.setVolume(voice, volume);
  }
  void pause(Audio::Voice voice) override {
    Locked lock(device_);
    mix_.setPaused(voice, true);
  }
  void resume(Audio::Voice voice) override {
    Locked lock(device_);
    mix_.setPaused(voice, false);
  }
  void stop(Audio::Voice voice) override {
    Locked lock(device_);
    mix_.remove(voice);
  }
  bool isSilent() const override { return false; }

 private:
  // Holds the device's lock for a scope.
  struct Locked {
    explicit Locked(SDL_AudioDeviceID held) : device(held) { SDL_LockAudioDevice(device); }
    ~Locked() { SDL_UnlockAudioDevice(device); }
    SDL_AudioDeviceID device;
  };

  DeviceBackend() = default;

  // The device asks for `length` bytes of samples.
  static void render(void* self, Uint8* stream, int length) {
    static_cast<DeviceBackend*>(self)->mix_.render(reinterpret_cast<int16_t*>(stream),
                                                   static_cast<size_t>(length) / sizeof(int16_t));
  }

  SDL_AudioDeviceID device_ = 0;
  AudioMix mix_;
};

}  // namespace

Audio::Audio() {
  [[maybe_unused]] static const bool alsaQuiet = quietAlsa();
  subsystem_ = std::make_unique<AudioSubsystem>();
  if (auto device = DeviceBackend::open(*subsystem_)) {
    backend_ = std::move(device);
  } else {
    backend_ = std::make_unique<SilentBackend>();
  }
}

Audio::~Audio() = default;

Audio::Voice Audio::play(const std::shared_ptr<const AudioClip>& clip, float offset, bool loop, float volume) {
  return clip ? backend_->play(clip, offset, loop, volume) : 0;
}

void Audio::setVolume(Voice voice, float volume) { backend_->setVolume(voice, volume); }
void Audio::pause(Voice voice) { backend_->pause(voice); }
void Audio::resume(Voice voice) { backend_->resume(voice); }
void Audio::stop(Voice voice) { backend_->stop(voice); }
bool Audio::isSilent() const { return backend_->isSilent(); }

void registerAudioTypes() {
  ComponentTypes::add<AudioSource>("AudioSource");
  Resources::addLoader<AudioClip>({".wav", ".ogg"}, [](Resources&, const std::string& path, std::vector<uint8_t> bytes) {
    return AudioClip::decodeInBackground(path, std::move(bytes));
  });
}

}  // namespace eng
