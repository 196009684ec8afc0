#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/assets/Background.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {
namespace {

bool tagged(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
  return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}
bool isWav(const std::vector<uint8_t>& bytes) { return tagged(bytes, 0, "RIFF") && tagged(bytes, 8, "WAVE"); }
bool isOgg(const std::vector<uint8_t>& bytes) { return tagged(bytes, 0, "OggS"); }

// A file's samples as it holds them, before conversion to the mixing format.
struct Pcm {
  std::vector<uint8_t> data;
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 0;
  int rate = 0;
  std::string problem;
};

Pcm readWav(const std::vector<uint8_t>& bytes) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream || !SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
    return {{}, 0, 0, 0, std::string("not a WAV file (") + SDL_GetError() + ")"};
  }
  Pcm pcm{std::vector<uint8_t>(buffer, buffer + length), spec.format, spec.channels, spec.freq, {}};
  SDL_FreeWAV(buffer);
  return pcm;
}

Pcm readVorbis(const std::vector<uint8_t>& bytes) {
  int channels = 0;
  int rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  if (frames < 0 || !decoded) return {{}, 0, 0, 0, "not an Ogg Vorbis file"};
  const auto* first = reinterpret_cast<const uint8_t*>(decoded);
  Pcm pcm{
      std::vector<uint8_t>(first, first + static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(short)),
      AUDIO_S16SYS,
      channels,
      rate,
      {}};
  std::free(decoded);
  return pcm;
}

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

// What a sound may declare and take once converted. A few hundred bytes can declare a rate of a
// few hertz, which the conversion to the mixing rate multiplies thousands of times (past what
// its lengths can count); the check comes before any conversion is made.
constexpr int kMinFrequency = 4000;
constexpr int kMaxFrequency = 384000;
constexpr int kMaxSourceChannels = 8;
constexpr uint64_t kMaxConvertedBytes = uint64_t{64} << 20;  // about six minutes
constexpr uint64_t kMaxConversionBytes = uint64_t{256} << 20;

// Why samples of this format and length are not converted; empty when they may be.
std::string sizeProblem(const Pcm& pcm) {
  if (pcm.rate < kMinFrequency || pcm.rate > kMaxFrequency) {
    return "a rate of " + std::to_string(pcm.rate) + " Hz, outside the " + std::to_string(kMinFrequency) + " to " +
           std::to_string(kMaxFrequency) + " Hz a sound may have";
  }
  if (pcm.channels < 1 || pcm.channels > kMaxSourceChannels) {
    return std::to_string(pcm.channels) + " channels, more than the " + std::to_string(kMaxSourceChannels) +
           " a sound may have";
  }
  const auto frameBytes = static_cast<uint64_t>(SDL_AUDIO_BITSIZE(pcm.format)) / 8 * static_cast<uint64_t>(pcm.channels);
  if (frameBytes == 0) return "samples of no size";
  const uint64_t frames = pcm.data.size() / frameBytes * AudioClip::kFrequency / static_cast<uint64_t>(pcm.rate);
  const uint64_t converted = frames * AudioClip::kChannels * sizeof(int16_t);
  if (converted > kMaxConvertedBytes) {
    return std::to_string(converted) + " bytes once converted, more than the " + std::to_string(kMaxConvertedBytes) +
           " a sound may take";
  }
  return {};
}

}  // namespace

// The name is cut from the stored path, since the parameter has been moved from. Without a slash,
// find_last_of gives npos, which plus 1 is 0, so the whole path becomes the name.
AudioClip::AudioClip(std::string path, std::vector<int16_t> samples)
    : Asset(std::move(path)),
      name_(this->path().substr(this->path().find_last_of('/') + 1)),
      samples_(std::move(samples)) {}

AudioClip::~AudioClip() {
  if (decoding_.valid()) decoding_.wait();
}

AudioClip::Decoded AudioClip::decodeSamples(const std::vector<uint8_t>& bytes) {
  Pcm pcm = isOgg(bytes) ? readVorbis(bytes) : readWav(bytes);
  if (!pcm.problem.empty()) return {{}, pcm.problem};
  if (std::string problem = sizeProblem(pcm); !problem.empty()) return {{}, problem + "; refused"};
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, pcm.format, static_cast<Uint8>(pcm.channels), pcm.rate, AUDIO_S16SYS, kChannels,
                        kFrequency) < 0) {
    return {{}, std::string("cannot convert its samples (") + SDL_GetError() + ")"};
  }
  const size_t length = pcm.data.size();
  const uint64_t workBytes = uint64_t{length} * static_cast<uint64_t>(std::max(convert.len_mult, 1));
  if (workBytes > kMaxConversionBytes) {
    return {{}, "its conversion would take " + std::to_string(workBytes) + " bytes; refused"};
  }
  pcm.data.resize(workBytes);
  convert.buf = pcm.data.data();
  convert.len = static_cast<int>(length);
  if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
    return {{}, std::string("cannot convert its samples (") + SDL_GetError() + ")"};
  }
  size_t converted = convert.needed ? static_cast<size_t>(convert.len_cvt) : length;
  std::vector<int16_t> samples(converted / sizeof(int16_t) / kChannels * kChannels);
  std::memcpy(samples.data(), pcm.data.data(), samples.size() * sizeof(int16_t));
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
  // Every WAV and Ogg file starts so; anything else is refused at once.
  if (!isWav(bytes) && !isOgg(bytes)) {
    Log::error("sound " + path + ": not a WAV or Ogg Vorbis file");
    return nullptr;
  }
  readyConverters();
  auto clip = std::make_shared<AudioClip>(std::move(path), std::vector<int16_t>{});
  // The worker owns the bytes; it touches nothing else (SDL keeps its error text per thread).
  clip->decoding_ = runInBackground([bytes = std::move(bytes)] { return decodeSamples(bytes); });
  return clip;
}

// A deferred decode (a page has no worker threads) is done when its samples are first taken.
bool AudioClip::ready() const {
  std::lock_guard lock(settling_);
  return !decoding_.valid() || decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

const std::vector<int16_t>& AudioClip::samples() const {
  // The device's mix calls this on its own thread, but playing a clip asks for its frames first,
  // so the result has been taken by then.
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
