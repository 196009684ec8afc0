#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"

namespace eng {

AudioClip::AudioClip(std::string path, std::vector<int16_t> samples)
    : Asset(std::move(path)),
      name_(this->path().substr(this->path().find_last_of('/') + 1)),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::decode(const std::string& path, const std::vector<uint8_t>& bytes) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream || !SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
    Log::error("sound " + path + ": not a WAV file (" + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kChannels, kFrequency) < 0) {
    Log::error("sound " + path + ": cannot convert its samples (" + SDL_GetError() + ")");
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(convert.len_mult));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  convert.buf = work.data();
  convert.len = static_cast<int>(length);
  if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
    Log::error("sound " + path + ": cannot convert its samples (" + SDL_GetError() + ")");
    return nullptr;
  }
  size_t converted = convert.needed ? static_cast<size_t>(convert.len_cvt) : length;
  std::vector<int16_t> samples(converted / sizeof(int16_t) / kChannels * kChannels);
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
  return std::make_shared<AudioClip>(path, std::move(samples));
}

}  // namespace eng
