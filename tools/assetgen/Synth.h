#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 44100;

// The pitch of a note named like "C4", "F#5" or "Bb3" (A4 = 440 Hz, equal temperament).
double noteHz(std::string_view name);

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Filter { None, Lowpass, Bandpass, Highpass };

// One sounding event: an oscillator gliding in pitch, shaped by an envelope and an optional
// filter whose cutoff glides too. Times are in seconds, pitches and cutoffs in hertz.
struct Voice {
  Wave wave = Wave::Sine;
  double pitch = 440;
  double pitchEnd = 0;  // the pitch at the end of the event (exponential glide); 0 holds it
  double gain = 1;
  double attack = 0.005;  // rise to full gain
  double decay = 0;       // time for the level to fall to 1/e after the attack; 0 holds it
  double release = 0.01;  // fade-out at the end of the event
  double vibratoHz = 0;
  double vibratoCents = 0;
  Filter filter = Filter::None;
  double cutoff = 1000;
  double cutoffEnd = 0;  // the cutoff at the end of the event (exponential glide); 0 holds it
  double resonance = 0.7;
  uint32_t seed = 1;  // for noise; the same seed gives the same noise
};

// A mono sound being mixed. An effect lasts as long as what is played into it. A loop has a
// fixed length and wraps whatever sounds past its end round to its start, so that its seam is
// as continuous as any other moment of it.
class Track {
 public:
  Track() = default;
  static Track loop(double seconds);

  void play(double start, double length, const Voice& voice);
  // Mixes in repeats every `delay` seconds, each `feedback` times the one before.
  void echo(double delay, double feedback, double mix);

  double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
  // 16-bit samples scaled as loud as allowed by both limits, as fractions of full scale: the
  // loudest sample's `peak` and the root-mean-square `level` (which keeps long, dense sounds
  // from drowning out short ones).
  std::vector<int16_t> pcm(double peak, double level) const;

 private:
  std::vector<float> samples_;
  bool looping_ = false;
};

}  // namespace assetgen
