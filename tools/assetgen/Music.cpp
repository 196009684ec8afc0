#include "tools/assetgen/Music.h"

#include <array>

namespace assetgen {
namespace {

constexpr double kBeat = 0.6;  // 100 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr double kBar = kBeat * kBeatsPerBar;

struct Chord {
  const char* bass;
  std::array<const char*, 3> tones;  // close voicing around middle C
  std::array<const char*, 3> high;   // the same chord an octave up, for the arpeggio
};

// I V vi IV I V IV V: the last bar leads back to the first, so the loop never sounds ended.
constexpr Chord kChords[] = {
    {"C3", {"C4", "E4", "G4"}, {"C5", "E5", "G5"}}, {"G2", {"B3", "D4", "G4"}, {"B4", "D5", "G5"}},
    {"A2", {"A3", "C4", "E4"}, {"A4", "C5", "E5"}}, {"F2", {"A3", "C4", "F4"}, {"A4", "C5", "F5"}},
    {"C3", {"C4", "E4", "G4"}, {"C5", "E5", "G5"}}, {"G2", {"B3", "D4", "G4"}, {"B4", "D5", "G5"}},
    {"F2", {"A3", "C4", "F4"}, {"A4", "C5", "F5"}}, {"G2", {"B3", "D4", "G4"}, {"B4", "D5", "G5"}},
};
constexpr int kBars = static_cast<int>(std::size(kChords));

struct Note {
  const char* pitch;
  double beats;
};

// The tune, four beats to a bar.
constexpr Note kMelody[] = {
    {"E5", 1}, {"D5", 0.5}, {"C5", 0.5}, {"D5", 1},   {"E5", 1},    // C
    {"D5", 1}, {"B4", 1},   {"G4", 2},                              // G
    {"C5", 1}, {"E5", 1},   {"A5", 1.5}, {"G5", 0.5},               // Am
    {"F5", 1}, {"E5", 1},   {"C5", 2},                              // F
    {"E5", 1}, {"G5", 1},   {"C6", 1},   {"B5", 0.5}, {"A5", 0.5},  // C
    {"G5", 1}, {"D5", 1},   {"G5", 1},   {"F5", 1},                 // G
    {"A5", 1}, {"G5", 1},   {"F5", 1},   {"E5", 0.5}, {"D5", 0.5},  // F
    {"D5", 2}, {"G4", 1},   {"B4", 1},                              // G
};

// Warm sustained chords that swell in and overlap into the next bar.
void pad(Track& track, double at, const Chord& chord) {
  for (const char* tone : chord.tones) {
    track.play(at, kBar + 0.4,
               {.wave = Wave::Triangle,
                .pitch = noteHz(tone),
                .gain = 0.07,
                .attack = 0.4,
                .release = 0.6,
                .vibratoHz = 4,
                .vibratoCents = 4,
                .filter = Filter::Lowpass,
                .cutoff = 1100});
  }
}

// A soft plucked root on the first and third beats.
void bass(Track& track, double at, const Chord& chord) {
  for (int beat : {0, 2}) {
    const double start = at + beat * kBeat;
    const double root = noteHz(chord.bass);
    track.play(start, 0.9,
               {.wave = Wave::Triangle, .pitch = root, .gain = 0.3, .attack = 0.01, .decay = 0.35, .release = 0.1});
    track.play(start, 0.9, {.pitch = root / 2, .gain = 0.18, .attack = 0.01, .decay = 0.4, .release = 0.1});
  }
}

// A music box walking up and down the chord in eighth notes.
void arpeggio(Track& track, double at, const Chord& chord) {
  constexpr int kPattern[] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int i = 0; i < 8; ++i) {
    const double pitch = noteHz(chord.high[static_cast<size_t>(kPattern[i])]);
    const double start = at + i * kBeat / 2;
    track.play(start, 0.6, {.pitch = pitch, .gain = 0.07, .attack = 0.003, .decay = 0.18, .release = 0.05});
    track.play(start, 0.3, {.pitch = pitch * 3, .gain = 0.015, .attack = 0.003, .decay = 0.06, .release = 0.05});
  }
}

// A quiet shaker on the off-beats keeps the tune moving.
void shaker(Track& track, double at, int bar) {
  for (int beat = 0; beat < kBeatsPerBar; ++beat) {
    track.play(at + (beat + 0.5) * kBeat, 0.06,
               {.wave = Wave::Noise,
                .gain = 0.05,
                .attack = 0.005,
                .decay = 0.015,
                .filter = Filter::Highpass,
                .cutoff = 7000,
                .seed = static_cast<uint32_t>(300 + bar * kBeatsPerBar + beat)});
  }
}

// A soft electric-piano voice whose notes ring a little past their length.
void melody(Track& track) {
  double at = 0;
  for (const Note& note : kMelody) {
    const double length = note.beats * kBeat;
    const double pitch = noteHz(note.pitch);
    const double ring = 0.35 + 0.25 * note.beats;
    track.play(at, length + 0.5, {.pitch = pitch, .gain = 0.22, .attack = 0.01, .decay = ring, .release = 0.3});
    track.play(at, length + 0.5, {.pitch = pitch * 2, .gain = 0.05, .attack = 0.01, .decay = ring / 2, .release = 0.3});
    track.play(at, length + 0.5,
               {.wave = Wave::Triangle, .pitch = pitch, .gain = 0.04, .attack = 0.01, .decay = ring, .release = 0.3});
    at += length;
  }
}

}  // namespace

Track backgroundMusic() {
  Track track = Track::loop(kBars * kBar);
  for (int bar = 0; bar < kBars; ++bar) {
    const double at = bar * kBar;
    pad(track, at, kChords[bar]);
    bass(track, at, kChords[bar]);
    arpeggio(track, at, kChords[bar]);
    shaker(track, at, bar);
  }
  melody(track);
  // A dotted-eighth echo gives the small mix some room.
  track.echo(kBeat * 0.75, 0.3, 0.25);
  return track;
}

}  // namespace assetgen
