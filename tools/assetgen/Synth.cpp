/*
 * Synthesises mono sound by adding voices into a buffer of float samples, which is turned into
 * 16-bit samples at the end. Each sample of a voice comes from an oscillator, passes through a
 * filter and is multiplied by an envelope before it is added at its place in the track. Oscillator
 * and filter are made afresh for each event, so events share nothing but the buffer. An echo
 * repeats only what was played before it was called.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The step of a band-limited wave's discontinuity, which keeps saws and squares from aliasing.
double polyBlep(double phase, double step) {
  // In the sample after the jump the correction runs from -1 to 0, and in the one before it from 0
  // to 1, so both sides of a saw's jump meet at 0. A zero step takes neither branch, so nothing is
  // divided by it.
  if (phase < step) {
    phase /= step;
    return phase + phase - phase * phase - 1;
  }
  if (phase > 1 - step) {
    phase = (phase - 1) / step;
    return phase * phase + phase + phase + 1;
  }
  return 0;
}

class Oscillator {
 public:
  // A zero seed would stay zero through every shift and xor, leaving the noise stuck at -1.
  Oscillator(Wave wave, uint32_t seed) : wave_(wave), noise_(seed ? seed : 1) {}

  double next(double frequency) {
    const double step = std::min(frequency / kSampleRate, 0.5);
    const double value = sample(step);
    phase_ += step;
    phase_ -= std::floor(phase_);
    return value;
  }

 private:
  double sample(double step) {
    switch (wave_) {
      case Wave::Sine:
        return std::sin(kTwoPi * phase_);
      case Wave::Triangle:
        return 1 - 4 * std::abs(phase_ - 0.5);
      case Wave::Saw:
        return 2 * phase_ - 1 - polyBlep(phase_, step);
      case Wave::Square: {
        // The square also falls at phase 0.5. Shifted by half a cycle, that edge lies at 0, where
        // the same correction smooths it with the opposite sign.
        const double half = std::fmod(phase_ + 0.5, 1.0);
        return (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, step) - polyBlep(half, step);
      }
      case Wave::Noise: {
        // xorshift32: cheap, and the same on every machine.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<double>(noise_) / 2147483647.5 - 1;
      }
    }
    return 0;
  }

  Wave wave_;
  double phase_ = 0;
  uint32_t noise_;
};

// A state-variable filter in its trapezoidal form: stable for any cutoff below Nyquist, and
// cheap to retune every sample for sweeps.
class StateVariableFilter {
 public:
  StateVariableFilter(Filter kind, double resonance) : kind_(kind), damping_(1 / std::max(resonance, 0.1)) {}

  double process(double input, double cutoff) {
    if (kind_ == Filter::None) return input;
    // The tangent grows without bound towards half the sample rate, so the cutoff is held at 0.45
    // of the rate, 19845 Hz.
    const double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * kSampleRate) / kSampleRate);
    const double a1 = 1 / (1 + g * (g + damping_)), a2 = g * a1, a3 = g * a2;
    const double v3 = input - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (kind_) {
      case Filter::Lowpass:
        return v2;
      case Filter::Bandpass:
        return v1;
      case Filter::Highpass:
        return input - damping_ * v1 - v2;
      case Filter::None:
        break;
    }
    return input;
  }

 private:
  Filter kind_;
  double damping_;
  double ic1_ = 0, ic2_ = 0;
};

// Equal progress gives equal ratios: from 880 to 220, halfway is 440. When `to` is positive,
// `from` must be too.
double glide(double from, double to, double progress) { return to > 0 ? from * std::pow(to / from, progress) : from; }

double envelope(const Voice& voice, double time, double length) {
  double level = time < voice.attack ? time / voice.attack
                                     : (voice.decay > 0 ? std::exp(-(time - voice.attack) / voice.decay) : 1.0);
  // Multiplies the level, so a release may overlap the attack or decay: with length 0.5 and
  // release 0.1, time 0.45 halves it.
  if (voice.release > 0 && time > length - voice.release) level *= std::max(0.0, (length - time) / voice.release);
  return level * voice.gain;
}

}  // namespace

// Expects a capital A to G, an optional sign and one octave digit. "Bb3" gives semitone 10 and
// MIDI note 58, about 233 Hz.
double noteHz(std::string_view name) {
  constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  int semitone = kSemitones[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#')
    ++semitone, ++at;
  else if (name[at] == 'b')
    --semitone, ++at;
  const int octave = name[at] - '0';
  const int midi = 12 * (octave + 1) + semitone;
  return 440 * std::pow(2.0, (midi - 69) / 12.0);
}

Track Track::loop(double seconds) {
  Track track;
  track.samples_.resize(static_cast<size_t>(std::lround(seconds * kSampleRate)));
  track.looping_ = true;
  return track;
}

void Track::play(double start, double length, const Voice& voice) {
  // An empty loop has nowhere to wrap to, and the remainder below would divide by zero.
  if (looping_ && samples_.empty()) return;
  Oscillator oscillator(voice.wave, voice.seed);
  StateVariableFilter filter(voice.filter, voice.resonance);
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  if (!looping_ && first + count > static_cast<long>(samples_.size())) {
    samples_.resize(static_cast<size_t>(first + count));
  }
  const long size = static_cast<long>(samples_.size());
  for (long i = 0; i < count; ++i) {
    long at = first + i;
    // The second remainder brings negative places into range: -1 in a loop of 100 becomes 99.
    if (looping_) at = (at % size + size) % size;
    const double time = static_cast<double>(i) / kSampleRate;
    const double progress = time / length;
    double frequency = glide(voice.pitch, voice.pitchEnd, progress);
    if (voice.vibratoCents > 0) {
      frequency *= std::pow(2.0, voice.vibratoCents / 1200 * std::sin(kTwoPi * voice.vibratoHz * time));
    }
    const double value = filter.process(oscillator.next(frequency), glide(voice.cutoff, voice.cutoffEnd, progress));
    if (at >= 0) samples_[static_cast<size_t>(at)] += static_cast<float>(value * envelope(voice, time, length));
  }
}

void Track::echo(double delay, double feedback, double mix) {
  const size_t lag = static_cast<size_t>(std::lround(delay * kSampleRate));
  if (!looping_) {
    // An effect grows by the repeats that are still audible (above 1 %).
    const double audible = std::ceil(std::log(0.01) / std::log(std::clamp(feedback, 0.01, 0.95)));
    // A feedback of 0.5 adds 7 lags. The clamp caps the tail at 90 lags and affects only this
    // length, not the feedback used below.
    samples_.resize(samples_.size() + lag * static_cast<size_t>(audible));
  }
  const size_t size = samples_.size();
  if (lag == 0 || lag >= size) return;
  std::vector<float> repeats(size);
  // A loop is processed round twice, so that the repeats at its start carry those of its end.
  const size_t passes = looping_ ? 2 : 1;
  for (size_t i = 0; i < size * passes; ++i) {
    const size_t at = i % size;
    const bool hasEarlier = looping_ || at >= lag;
    const size_t earlier = (at + size - lag) % size;
    // Repeats feed on earlier repeats: with feedback 0.5, a click of 1 returns as 0.5, 0.25,
    // 0.125. The dry samples stay unchanged until the whole chain is built.
    repeats[at] = hasEarlier ? static_cast<float>(feedback) * (samples_[earlier] + repeats[earlier]) : 0.0f;
  }
  for (size_t i = 0; i < size; ++i) samples_[i] += static_cast<float>(mix) * repeats[i];
}

std::vector<int16_t> Track::pcm(double peak, double level) const {
  double loudest = 0, power = 0;
  for (float s : samples_) {
    loudest = std::max(loudest, static_cast<double>(std::abs(s)));
    power += static_cast<double>(s) * s;
  }
  const double rms = samples_.empty() ? 0 : std::sqrt(power / static_cast<double>(samples_.size()));
  // The stricter limit wins: loudest 2, rms 0.5, peak 0.9 and level 0.2 give min(0.45, 0.4) = 0.4.
  // Silence takes scale 0, which avoids dividing by zero.
  const double scale = loudest > 0 ? 32767 * std::min(peak / loudest, level / rms) : 0;
  std::vector<int16_t> result;
  result.reserve(samples_.size());
  for (float s : samples_) {
    result.push_back(static_cast<int16_t>(std::lround(std::clamp(s * scale, -32767.0, 32767.0))));
  }
  return result;
}

}  // namespace assetgen
