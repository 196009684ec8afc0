#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>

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

// SDL_mixer: each voice is a mixer channel playing a chunk that points into its clip's samples.
class MixerBackend final : public Audio::Backend {
 public:
  static std::unique_ptr<MixerBackend> open() {
    [[maybe_unused]] static const bool alsaQuiet = quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reportSilence(SDL_GetError());
      return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024) != 0) {
      reportSilence(Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    return std::unique_ptr<MixerBackend>(new MixerBackend());
  }

  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    voices_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Audio::Voice play(const std::shared_ptr<const AudioClip>& clip, float offset, bool loop, float volume) override {
    size_t first = std::min(static_cast<size_t>(std::max(offset, 0.0f) * AudioClip::kFrequency), clip->frames());
    auto chunk = std::make_unique<Mix_Chunk>();
    chunk->allocated = 0;  // the samples belong to the clip
    chunk->abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples().data() + first * AudioClip::kChannels));
    chunk->alen = static_cast<Uint32>((clip->frames() - first) * AudioClip::kChannels * sizeof(int16_t));
    chunk->volume = MIX_MAX_VOLUME;
    int channel = freeChannel();
    Mix_Volume(channel, toMixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk.get(), loop ? -1 : 0) < 0) {
      Log::warning(std::string("cannot play ") + clip->path() + ": " + Mix_GetError());
      return 0;
    }
    Audio::Voice voice = nextVoice_++;
    voices_[voice] = {channel, clip, std::move(chunk)};
    return voice;
  }

  void setVolume(Audio::Voice voice, float volume) override {
    if (auto* v = find(voice)) Mix_Volume(v->channel, toMixerVolume(volume));
  }
  void pause(Audio::Voice voice) override {
    if (auto* v = find(voice)) Mix_Pause(v->channel);
  }
  void resume(Audio::Voice voice) override {
    if (auto* v = find(voice)) Mix_Resume(v->channel);
  }
  void stop(Audio::Voice voice) override {
    auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    Mix_HaltChannel(found->second.channel);
    voices_.erase(found);
  }
  bool isSilent() const override { return false; }

 private:
  struct VoiceState {
    int channel;
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while they sound
    std::unique_ptr<Mix_Chunk> chunk;
  };

  MixerBackend() = default;

  static int toMixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

  VoiceState* find(Audio::Voice voice) {
    auto found = voices_.find(voice);
    return found == voices_.end() ? nullptr : &found->second;
  }

  // A channel no voice holds; channels are added as more sounds overlap.
  int freeChannel() {
    int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
      bool held =
          std::any_of(voices_.begin(), voices_.end(), [channel](const auto& v) { return v.second.channel == channel; });
      if (!held) return channel;
    }
    Mix_AllocateChannels(channels * 2);
    return channels;
  }

  std::map<Audio::Voice, VoiceState> voices_;
  Audio::Voice nextVoice_ = 1;
};

}  // namespace

Audio::Audio() {
  if (auto mixer = MixerBackend::open()) {
    backend_ = std::move(mixer);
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
  Resources::addLoader<AudioClip>({".wav"}, [](Resources&, const std::string& path, std::vector<uint8_t> bytes) {
    return AudioClip::decodeInBackground(path, std::move(bytes));
  });
}

}  // namespace eng
