#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/assets/Background.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// SDL picks its sample converters on their first use, which is no work for two threads at once:
// the first use is made here, on the thread that starts the decodes.
void readyConverters() {
  static const bool ready = [] {
    SDL_AudioCVT probe;
    return SDL_BuildAudioCVT(&probe, AUDIO_S16LSB, 1, 22050, AUDIO_S16SYS, AudioClip::kChannels,
                             AudioClip::kFrequency) >= 0;
  }();
  (void)ready;
}

}  // namespace

AudioClip::AudioClip(std::string path, std::vector<int16_t> samples)
    : Asset(std::move(path)),
      name_(this->path().substr(this->path().find_last_of('/') + 1)),
      samples_(std::move(samples)) {}

AudioClip::~AudioClip() {
  if (decoding_.valid()) decoding_.wait();
}

AudioClip::Decoded AudioClip::decodeSamples(const std::vector<uint8_t>& bytes) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream || !SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
    return {{}, std::string("not a WAV file (") + SDL_GetError() + ")"};
  }
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kChannels, kFrequency) < 0) {
    SDL_FreeWAV(buffer);
    return {{}, std::string("cannot convert its samples (") + SDL_GetError() + ")"};
  }
  std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(convert.len_mult));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  convert.buf = work.data();
  convert.len = static_cast<int>(length);
  if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
    return {{}, std::string("cannot convert its samples (") + SDL_GetError() + ")"};
  }
  size_t converted = convert.needed ? static_cast<size_t>(convert.len_cvt) : length;
  std::vector<int16_t> samples(converted / sizeof(int16_t) / kChannels * kChannels);
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
  return {std::move(samples), {}};
}

std::shared_ptr<AudioClip> AudioClip::decode(const std::string& path, const std::vector<uint8_t>& bytes) {
  readyConverters();
  Decoded decoded = decodeSamples(bytes);
  if (!decoded.problem.empty()) {
    Log::error("sound " + path + ": " + decoded.problem);
    return nullptr;
  }
  return std::make_shared<AudioClip>(path, std::move(decoded.samples));
}

std::shared_ptr<AudioClip> AudioClip::decodeInBackground(std::string path, std::vector<uint8_t> bytes) {
  // Every WAV file starts so; anything else is refused at once.
  auto tagged = [&bytes](size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
  };
  if (!tagged(0, "RIFF") || !tagged(8, "WAVE")) {
    Log::error("sound " + path + ": not a WAV file");
    return nullptr;
  }
  readyConverters();
  auto clip = std::make_shared<AudioClip>(std::move(path), std::vector<int16_t>{});
  // The worker owns the bytes; it touches nothing else (SDL keeps its error text per thread).
  clip->decoding_ = runInBackground([bytes = std::move(bytes)] { return decodeSamples(bytes); });
  return clip;
}

bool AudioClip::ready() const {
  std::lock_guard lock(settling_);
  return !decoding_.valid() || decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const std::vector<int16_t>& AudioClip::samples() const {
  settle();
  return samples_;
}

void AudioClip::settle() const {
  std::lock_guard lock(settling_);
  if (!decoding_.valid()) return;
  Decoded decoded = decoding_.get();
  if (!decoded.problem.empty()) Log::error("sound " + path() + ": " + decoded.problem + "; it stays silent");
  samples_ = std::move(decoded.samples);
}

}  // namespace eng
