#include "tools/assetgen/Sounds.h"

#include "tools/assetgen/Music.h"
#include "tools/assetgen/Synth.h"

namespace assetgen {
namespace {

// Effects peak just under full scale; the music sits lower, beneath them.
struct Loudness {
  double peak, level;
};
constexpr Loudness kEffect{0.85, 0.2};
constexpr Loudness kMusic{0.5, 0.1};

std::vector<int16_t> pcm(const Track& track, Loudness loudness) { return track.pcm(loudness.peak, loudness.level); }

// A struck bell or glass: a few inharmonic partials, the higher ones dying sooner.
void bell(Track& track, double at, double pitch, double gain, double ring) {
  constexpr struct { double ratio, level; } kPartials[] = {{1, 1}, {2.0, 0.45}, {3.01, 0.22}, {4.17, 0.12}};
  for (const auto& partial : kPartials) {
    track.play(at, ring * 4,
               {.pitch = pitch * partial.ratio,
                .gain = gain * partial.level,
                .attack = 0.002,
                .decay = ring / partial.ratio,
                .release = 0.05});
  }
}

// A knock on wood: a short sine with a quicker overtone.
void tap(Track& track, double at, double pitch, double gain) {
  track.play(at, 0.09, {.pitch = pitch, .gain = gain, .attack = 0.001, .decay = 0.02});
  track.play(at, 0.05, {.pitch = pitch * 2.7, .gain = gain * 0.35, .attack = 0.001, .decay = 0.008});
}

// High glassy pings scattered over `span` seconds; the same seed scatters them the same way.
void sparkle(Track& track, double at, double span, int count, uint32_t seed) {
  uint32_t state = seed;
  auto draw = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
  };
  for (int i = 0; i < count; ++i) {
    const double when = at + span * (i + draw()) / count;
    const double pitch = 2600 + 2800 * draw();
    track.play(when, 0.25, {.pitch = pitch, .gain = 0.15 + 0.15 * draw(), .attack = 0.001, .decay = 0.045});
  }
}

// A blast: a sine body dropping through the low range, noise behind a closing low-pass, a crack.
void boom(Track& track, double at, double size) {
  track.play(at, 0.9 * size,
             {.pitch = 120, .pitchEnd = 35, .gain = 1, .attack = 0.003, .decay = 0.22 * size, .release = 0.05});
  track.play(at, size,
             {.wave = Wave::Noise,
              .gain = 0.9,
              .attack = 0.002,
              .decay = 0.18 * size,
              .release = 0.05,
              .filter = Filter::Lowpass,
              .cutoff = 2400,
              .cutoffEnd = 150,
              .seed = 11});
  track.play(at, 0.06,
             {.wave = Wave::Noise,
              .gain = 0.5,
              .attack = 0.0005,
              .decay = 0.015,
              .filter = Filter::Highpass,
              .cutoff = 2500,
              .seed = 13});
}

// A noise sweep through a band-pass: the sound of air moving past.
void whoosh(Track& track, double at, double length, double from, double to, double gain, uint32_t seed) {
  track.play(at, length,
             {.wave = Wave::Noise,
              .gain = gain,
              .attack = length * 0.5,
              .release = length * 0.4,
              .filter = Filter::Bandpass,
              .cutoff = from,
              .cutoffEnd = to,
              .resonance = 1.5,
              .seed = seed});
}

// A brass-like note: a saw behind a low-pass that closes as the note goes on.
void brass(Track& track, double at, double length, const char* note, double gain, double decay = 0) {
  track.play(at, length,
             {.wave = Wave::Saw,
              .pitch = noteHz(note),
              .gain = gain,
              .attack = 0.02,
              .decay = decay,
              .release = 0.06,
              .vibratoHz = 5,
              .vibratoCents = 8,
              .filter = Filter::Lowpass,
              .cutoff = 3200,
              .cutoffEnd = 1200});
}

Track click() {
  Track track;
  track.play(0, 0.05, {.pitch = 1800, .pitchEnd = 900, .gain = 0.8, .attack = 0.001, .decay = 0.012});
  track.play(0, 0.02,
             {.wave = Wave::Noise,
              .gain = 0.4,
              .attack = 0.0005,
              .decay = 0.004,
              .filter = Filter::Highpass,
              .cutoff = 3000,
              .seed = 7});
  return track;
}

// A soft rising pop, rounder than the tile click.
Track buttonPress() {
  Track track;
  track.play(0, 0.14, {.pitch = 520, .pitchEnd = 820, .gain = 0.9, .attack = 0.002, .decay = 0.045});
  track.play(0, 0.14,
             {.wave = Wave::Triangle, .pitch = 1040, .pitchEnd = 1640, .gain = 0.25, .attack = 0.002, .decay = 0.03});
  return track;
}

Track explosion() {
  Track track;
  boom(track, 0, 1);
  return track;
}

// Something falls with a whistle, lands with a big boom and scatters debris.
Track dropBoom() {
  Track track;
  track.play(0, 0.38, {.pitch = 1500, .pitchEnd = 380, .gain = 0.3, .attack = 0.03, .release = 0.03});
  boom(track, 0.38, 1.1);
  track.play(0.8, 0.4,
             {.wave = Wave::Noise,
              .gain = 0.15,
              .attack = 0.01,
              .decay = 0.08,
              .filter = Filter::Bandpass,
              .cutoff = 900,
              .seed = 17});
  return track;
}

// Two bright bell notes a fifth apart, ringing on in a short echo.
Track linkChime() {
  Track track;
  bell(track, 0, noteHz("E6"), 0.6, 0.18);
  bell(track, 0.07, noteHz("B6"), 0.5, 0.2);
  track.echo(0.11, 0.25, 0.3);
  return track;
}

// A low, rough double buzz: the "no" of the pair that does not link.
Track linkFail() {
  Track track;
  for (double at : {0.0, 0.19}) {
    track.play(at, 0.16,
               {.wave = Wave::Square,
                .pitch = 140,
                .pitchEnd = 120,
                .gain = 0.5,
                .attack = 0.004,
                .release = 0.03,
                .filter = Filter::Lowpass,
                .cutoff = 900});
    track.play(at, 0.16,
               {.wave = Wave::Saw,
                .pitch = 141.5,
                .pitchEnd = 121,
                .gain = 0.4,
                .attack = 0.004,
                .release = 0.03,
                .filter = Filter::Lowpass,
                .cutoff = 900});
  }
  return track;
}

// The lid lifts with a rising whoosh, a bell arpeggio rings out and sparkles follow.
Track giftOpen() {
  Track track;
  whoosh(track, 0, 0.35, 500, 4000, 0.35, 21);
  const char* notes[] = {"C6", "E6", "G6", "C7"};
  for (int i = 0; i < 4; ++i) bell(track, 0.25 + 0.07 * i, noteHz(notes[i]), 0.35, 0.2);
  sparkle(track, 0.5, 0.6, 8, 23);
  return track;
}

// A short brass fanfare ending on a held major chord with a cymbal shimmer.
Track fanfare() {
  Track track;
  brass(track, 0.00, 0.13, "G4", 0.35);
  brass(track, 0.14, 0.13, "C5", 0.35);
  brass(track, 0.28, 0.13, "E5", 0.35);
  brass(track, 0.42, 0.26, "G5", 0.35);
  brass(track, 0.70, 0.12, "E5", 0.35);
  brass(track, 0.84, 0.95, "G5", 0.4, 0.5);
  brass(track, 0.84, 0.95, "E5", 0.25, 0.5);
  brass(track, 0.84, 0.95, "C5", 0.25, 0.5);
  track.play(0.84, 0.8,
             {.wave = Wave::Noise,
              .gain = 0.15,
              .attack = 0.002,
              .decay = 0.3,
              .filter = Filter::Highpass,
              .cutoff = 6000,
              .seed = 31});
  return track;
}

// Three steps down and a long sagging note: the sad trombone.
Track failTone() {
  Track track;
  const char* steps[] = {"G4", "F#4", "F4"};
  auto trombone = [&track](double at, double length, double pitch, double pitchEnd, double vibrato) {
    track.play(at, length,
               {.wave = Wave::Saw,
                .pitch = pitch,
                .pitchEnd = pitchEnd,
                .gain = 0.4,
                .attack = 0.03,
                .release = length * 0.4,
                .vibratoHz = 6,
                .vibratoCents = vibrato,
                .filter = Filter::Lowpass,
                .cutoff = 1400,
                .cutoffEnd = 600});
  };
  for (int i = 0; i < 3; ++i) trombone(0.3 * i, 0.28, noteHz(steps[i]), 0, 0);
  trombone(0.9, 0.6, noteHz("E4"), noteHz("E4") * 0.94, 40);
  return track;
}

Track littleStar() {
  Track track;
  track.play(0, 0.15, {.pitch = 2000, .pitchEnd = 4200, .gain = 0.2, .attack = 0.01, .release = 0.05});
  sparkle(track, 0, 0.3, 6, 41);
  track.echo(0.09, 0.3, 0.4);
  return track;
}

// The board arrives: air rushing in, then tiles landing one after another.
Track boardLoad() {
  Track track;
  whoosh(track, 0, 0.3, 3000, 500, 0.4, 51);
  const double pitches[] = {600, 700, 800, 950};
  for (int i = 0; i < 4; ++i) tap(track, 0.22 + 0.06 * i, pitches[i], 0.6);
  return track;
}

// "Aha": a quick rising whistle that lands on a bell, with a glint.
Track hintChime() {
  Track track;
  track.play(0, 0.2,
             {.pitch = 600,
              .pitchEnd = 1800,
              .gain = 0.5,
              .attack = 0.02,
              .release = 0.03,
              .vibratoHz = 12,
              .vibratoCents = 30});
  bell(track, 0.18, noteHz("A6"), 0.4, 0.15);
  sparkle(track, 0.2, 0.35, 5, 61);
  return track;
}

// Cards riffled together under a whoosh that rises and falls.
Track shuffleSound() {
  Track track;
  whoosh(track, 0, 0.35, 400, 3000, 0.5, 71);
  whoosh(track, 0.3, 0.35, 3000, 500, 0.5, 73);
  for (int i = 0; i < 18; ++i) {
    track.play(0.05 + 0.028 * i, 0.012,
               {.wave = Wave::Noise,
                .gain = 0.25,
                .attack = 0.0005,
                .decay = 0.003,
                .release = 0.002,
                .filter = Filter::Highpass,
                .cutoff = 2000,
                .seed = 100 + static_cast<uint32_t>(i)});
  }
  return track;
}

Track timerTick() {
  Track track;
  tap(track, 0, 1300, 0.8);
  track.play(0, 0.01,
             {.wave = Wave::Noise,
              .gain = 0.3,
              .attack = 0.0005,
              .decay = 0.002,
              .filter = Filter::Highpass,
              .cutoff = 4000,
              .seed = 81});
  return track;
}

// The prize wheel's ratchet: clicks that come further apart as the wheel slows.
Track wheelRattle() {
  Track track;
  double gap = 0.045;
  int i = 0;
  for (double at = 0; at < 1.75; at += gap, gap *= 1.045, ++i) {
    track.play(at, 0.02,
               {.wave = Wave::Noise,
                .gain = 0.7,
                .attack = 0.0005,
                .decay = 0.004,
                .filter = Filter::Bandpass,
                .cutoff = 2600,
                .resonance = 4,
                .seed = 200 + static_cast<uint32_t>(i)});
    track.play(at, 0.02, {.pitch = i % 2 == 0 ? 1500.0 : 1350.0, .gain = 0.35, .attack = 0.0005, .decay = 0.005});
  }
  return track;
}

// Coins chinking down, then a bright chord.
Track rewardJingle() {
  Track track;
  const double pitches[] = {2637, 3136, 2794, 3520};
  const double times[] = {0, 0.07, 0.15, 0.24};
  for (int i = 0; i < 4; ++i) {
    track.play(times[i], 0.5, {.pitch = pitches[i], .gain = 0.4, .attack = 0.001, .decay = 0.2});
    track.play(times[i], 0.3, {.pitch = pitches[i] * 2.76, .gain = 0.16, .attack = 0.001, .decay = 0.08});
    track.play(times[i], 0.2, {.pitch = pitches[i] * 5.4, .gain = 0.08, .attack = 0.001, .decay = 0.04});
  }
  for (const char* note : {"C6", "E6", "G6"}) bell(track, 0.32, noteHz(note), 0.25, 0.25);
  return track;
}

// "Look here": two soft bell notes, the second a minor third up, like a raised eyebrow.
Track tipsChime() {
  Track track;
  bell(track, 0, noteHz("G5"), 0.45, 0.16);
  bell(track, 0.12, noteHz("Bb5"), 0.4, 0.22);
  track.echo(0.13, 0.2, 0.25);
  return track;
}

// Something good is on its way: a quick run of pings up two octaves, glittering at the top.
Track bonusRun() {
  Track track;
  const char* notes[] = {"C6", "E6", "G6", "C7", "E7"};
  for (int i = 0; i < 5; ++i) {
    track.play(0.045 * i, 0.3, {.pitch = noteHz(notes[i]), .gain = 0.35, .attack = 0.002, .decay = 0.07});
    track.play(0.045 * i, 0.15,
               {.wave = Wave::Triangle, .pitch = noteHz(notes[i]) * 2, .gain = 0.1, .attack = 0.002, .decay = 0.03});
  }
  sparkle(track, 0.2, 0.3, 6, 91);
  return track;
}

// A box pops up and opens: a round pop, a rising shimmer and a warm bell chord.
Track boxShow() {
  Track track;
  track.play(0, 0.12, {.pitch = 180, .pitchEnd = 420, .gain = 0.8, .attack = 0.002, .decay = 0.04});
  whoosh(track, 0.03, 0.3, 800, 5000, 0.25, 95);
  for (const char* note : {"F5", "A5", "C6"}) bell(track, 0.16, noteHz(note), 0.28, 0.3);
  return track;
}

// The tiles settle after a shuffle: a soft swish that rises, and a twinkle down as they land.
Track changeSwish() {
  Track track;
  whoosh(track, 0, 0.3, 600, 3500, 0.4, 97);
  const char* notes[] = {"E7", "C7", "G6", "E6"};
  for (int i = 0; i < 4; ++i) {
    track.play(0.2 + 0.05 * i, 0.25, {.pitch = noteHz(notes[i]), .gain = 0.22, .attack = 0.002, .decay = 0.05});
  }
  return track;
}

// Tiles slide along the board: a short breath of air that comes to rest on a light knock.
Track moveSlide() {
  Track track;
  whoosh(track, 0, 0.24, 1800, 700, 0.5, 99);
  tap(track, 0.22, 420, 0.45);
  return track;
}

}  // namespace

std::vector<NamedSound> synthesiseSounds() {
  return {
      {"BGM", pcm(backgroundMusic(), kMusic)},      {"click", pcm(click(), kEffect)},
      {"btn", pcm(buttonPress(), kEffect)},         {"boom_1", pcm(explosion(), kEffect)},
      {"sucConnection", pcm(linkChime(), kEffect)}, {"connect-fail", pcm(linkFail(), kEffect)},
      {"gift_open", pcm(giftOpen(), kEffect)},      {"win", pcm(fanfare(), kEffect)},
      {"fail", pcm(failTone(), kEffect)},           {"dropboom", pcm(dropBoom(), kEffect)},
      {"little_star", pcm(littleStar(), kEffect)},  {"board_load", pcm(boardLoad(), kEffect)},
      {"hint", pcm(hintChime(), kEffect)},          {"shuffle", pcm(shuffleSound(), kEffect)},
      {"timer_tick", pcm(timerTick(), kEffect)},    {"zhuanpan", pcm(wheelRattle(), kEffect)},
      {"reward", pcm(rewardJingle(), kEffect)},     {"tips", pcm(tipsChime(), kEffect)},
      {"bonus", pcm(bonusRun(), kEffect)},          {"box_show", pcm(boxShow(), kEffect)},
      {"change", pcm(changeSwish(), kEffect)},      {"move", pcm(moveSlide(), kEffect)},
  };
}

}  // namespace assetgen
