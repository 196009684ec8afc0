#include "engine/audio/Audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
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

// SDL's audio device, mixed here: each voice plays its clip's samples from where it started, once
// or round and round, at its volume. The device's thread mixes under the device's lock, which
// the calls from the game take too, so a voice never changes halfway through a mix.
class DeviceBackend final : public Audio::Backend {
 public:
  static std::unique_ptr<DeviceBackend> open() {
    [[maybe_unused]] static const bool alsaQuiet = quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reportSilence(SDL_GetError());
      return nullptr;
    }
    std::unique_ptr<DeviceBackend> backend(new DeviceBackend());  // its end quits the subsystem
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioClip::kChannels;
    wanted.samples = 1024;
    wanted.callback = &DeviceBackend::mix;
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Audio::Voice play(const std::shared_ptr<const AudioClip>& clip, float offset, bool loop, float volume) override {
    const size_t first = std::min(static_cast<size_t>(std::max(offset, 0.0f) * AudioClip::kFrequency), clip->frames());
    Locked lock(device_);
    const Audio::Voice voice = nextVoice_++;
    voices_[voice] = {clip, first * AudioClip::kChannels, loop, toGain(volume), false};
    return voice;
  }

  void setVolume(Audio::Voice voice, float volume) override {
    Locked lock(device_);
    if (auto* v = find(voice)) v->gain = toGain(volume);
  }
  void pause(Audio::Voice voice) override {
    Locked lock(device_);
    if (auto* v = find(voice)) v->paused = true;
  }
  void resume(Audio::Voice voice) override {
    Locked lock(device_);
    if (auto* v = find(voice)) v->paused = false;
  }
  void stop(Audio::Voice voice) override {
    Locked lock(device_);
    voices_.erase(voice);
  }
  bool isSilent() const override { return false; }

 private:
  struct VoiceState {
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while they sound
    size_t next = 0;                        // the next sample to play
    bool loop = false;
    int32_t gain = 0;  // 0 … kUnity
    bool paused = false;
  };
  // Holds the device's lock for a scope.
  struct Locked {
    explicit Locked(SDL_AudioDeviceID held) : device(held) { SDL_LockAudioDevice(device); }
    ~Locked() { SDL_UnlockAudioDevice(device); }
    SDL_AudioDeviceID device;
  };
  static constexpr int32_t kUnity = 1 << 12;

  DeviceBackend() = default;

  static int32_t toGain(float volume) {
    return static_cast<int32_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kUnity));
  }

  VoiceState* find(Audio::Voice voice) {
    auto found = voices_.find(voice);
    return found == voices_.end() ? nullptr : &found->second;
  }

  // The device asks for `length` bytes of samples; a voice that has played to its end stays
  // silent until it is stopped.
  static void mix(void* self, Uint8* stream, int length) {
    auto& backend = *static_cast<DeviceBackend*>(self);
    const size_t count = static_cast<size_t>(length) / sizeof(int16_t);
    backend.sum_.assign(count, 0);
    for (auto& [voice, state] : backend.voices_) {
      if (state.paused || state.gain == 0) continue;
      const std::vector<int16_t>& samples = state.clip->samples();
      for (size_t i = 0; i < count; ++i) {
        if (state.next >= samples.size()) {
          if (!state.loop || samples.empty()) break;
          state.next = 0;
        }
        backend.sum_[i] += samples[state.next++] * state.gain / kUnity;
      }
    }
    auto* out = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::clamp(backend.sum_[i], -32768, 32767));
  }

  SDL_AudioDeviceID device_ = 0;
  std::map<Audio::Voice, VoiceState> voices_;
  std::vector<int32_t> sum_;  // the device thread's mixing buffer
  Audio::Voice nextVoice_ = 1;
};

}  // namespace

Audio::Audio() {
  if (auto device = DeviceBackend::open()) {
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
