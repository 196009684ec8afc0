#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "support/TempDir.h"
#include "support/WavBytes.h"
#include "support/WorldFixture.h"

namespace {

// A mono 22,050 Hz WAV file of a tone lasting `seconds`.
std::string toneWav(float seconds) {
  std::vector<int16_t> tone(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  return wavBytes(tone, 22050, 1);
}

class AudioTest : public WorldTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real sound card, wherever the test runs
    eng::registerAudioTypes();
    dir.write("Game/audio/half.wav", toneWav(0.5f));
    dir.write("Game/audio/broken.wav", "RIFF nonsense");
    world.service<eng::Resources>().setRoots({dir.path()});
  }

  eng::AudioSource& sourceWith(const char* clipPath) {
    auto& source = world.createNode("Sound")->addComponent<eng::AudioSource>();
    source.clip = world.service<eng::Resources>().load<eng::AudioClip>(clipPath);
    return source;
  }

  // Plays a 0.5 s clip in frames of 0.1 s: still playing after four, ended after five.
  void expectPlaysToItsEnd() {
    auto& source = sourceWith("Game/audio/half");
    ASSERT_TRUE(source.clip);
    EXPECT_NEAR(source.clip->length(), 0.5f, 1e-3);
    EXPECT_EQ(source.clip->name(), "half");
    source.play();
    stepFrames(4, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.4f, 1e-4);
    source.pause();
    stepFrames(3, 0.1f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.4f, 1e-4) << "a paused clip keeps its place";
    source.unPause();
    stepFrames(2, 0.1f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0);
  }

  TempDir dir;
};

TEST_F(AudioTest, ClipsPlayToTheirEndOnTheDevice) {
  EXPECT_FALSE(world.service<eng::Audio>().isSilent()) << "the dummy driver is a device";
  expectPlaysToItsEnd();
}

TEST_F(AudioTest, WithoutADeviceClipsStillRunOnTime) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  bool silent = world.service<eng::Audio>().isSilent();
  EXPECT_TRUE(silent);
  EXPECT_TRUE(log.contains("no sound device; playing silently", eng::LogLevel::Warning));
  expectPlaysToItsEnd();
}

TEST_F(AudioTest, LoopsSeeksAndTimeScale) {
  auto& source = sourceWith("Game/audio/half");
  source.loop = true;
  world.setTimeScale(0);  // sound runs in real time, not game time
  source.play();
  stepFrames(7, 0.1f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2f, 1e-3);
  source.setTime(0.45f);
  stepFrames(1, 0.1f);
  EXPECT_NEAR(source.time(), 0.05f, 1e-3);
  source.node()->setActive(false);
  EXPECT_FALSE(source.isPlaying()) << "a disabled source stops";
}

TEST_F(AudioTest, APlayingClipWakesTheWorldAtItsEnd) {
  auto& source = sourceWith("Game/audio/half");
  source.play();
  stepFrames(2, 0.1f);
  EXPECT_NEAR(world.nextFrameIn(), 0.3, 1e-3);
  source.pause();
  stepFrames(2, 0.1f);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever) << "paused";
}

TEST_F(AudioTest, BadSoundFilesAreRejected) {
  EXPECT_EQ(world.service<eng::Resources>().load<eng::AudioClip>("Game/audio/broken"), nullptr);
  EXPECT_TRUE(log.contains("sound Game/audio/broken: not a WAV or Ogg Vorbis file", eng::LogLevel::Error));
  auto& source = sourceWith("Game/audio/missing");
  source.play();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, AClipDecodedBehindTheLoadHasTheSamplesOfOneDecodedAtOnce) {
  std::string wav = toneWav(0.5f);
  auto loaded = world.service<eng::Resources>().load<eng::AudioClip>("Game/audio/half");
  auto direct = eng::AudioClip::decode("direct", std::vector<uint8_t>(wav.begin(), wav.end()));
  ASSERT_TRUE(loaded && direct);
  EXPECT_EQ(loaded->samples(), direct->samples());
  EXPECT_TRUE(loaded->ready());

  // A WAV header with a format nobody can read: the clip loads, and stays silent once found out.
  std::string strange = wav;
  strange[20] = 9;  // the format tag
  dir.write("Game/audio/strange.wav", strange);
  auto silent = world.service<eng::Resources>().load<eng::AudioClip>("Game/audio/strange");
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->frames(), 0u);
  EXPECT_TRUE(log.contains("sound Game/audio/strange: not a WAV file", eng::LogLevel::Error));
}

// The sound device's thread mixes a clip while the game's thread reads its length: whichever
// asks first takes the decode's result, and both see all of it.
TEST_F(AudioTest, AClipAskedForFromTwoThreadsAtOnceGivesBothItsSamples) {
  std::string wav = toneWav(0.5f);
  const std::vector<uint8_t> bytes(wav.begin(), wav.end());
  const size_t expected = eng::AudioClip::decode("direct", bytes)->samples().size();
  for (int round = 0; round < 200; ++round) {
    auto clip = eng::AudioClip::decodeInBackground("Game/audio/raced", bytes);
    ASSERT_TRUE(clip);
    size_t mixed = 0;
    std::thread mixer([&] { mixed = clip->samples().size(); });
    const size_t played = clip->samples().size();
    mixer.join();
    ASSERT_EQ(played, expected) << "round " << round;
    ASSERT_EQ(mixed, expected) << "round " << round;
  }
}

// Formats whose conversion would take gigabytes (or overflow its lengths) are refused before
// anything is converted, with a line saying why.
TEST_F(AudioTest, SoundsDeclaringAbsurdFormatsAreRefusedBeforeConversion) {
  struct Case {
    const char* name;
    uint32_t rate;
    uint16_t channels;
    size_t samples;
    const char* why;
  };
  const Case cases[] = {
      {"rate20", 20, 1, 200000, "a rate of 20 Hz"},
      {"rate40", 40, 2, 200000, "a rate of 40 Hz"},
      {"rate2M", 2000000, 1, 2000, "a rate of 2000000 Hz"},
      {"channels", 22050, 12, 1200, "12 channels"},
      {"long", 4000, 1, 1600000, "70560000 bytes once converted"},  // 400 s at 4,000 Hz
  };
  for (const Case& c : cases) {
    std::vector<int16_t> samples(c.samples, 1000);
    std::string file = std::string("Game/audio/") + c.name;
    dir.write(file + ".wav", wavBytes(samples, c.rate, c.channels));
    auto clip = world.service<eng::Resources>().load<eng::AudioClip>(file);
    if (clip) {
      EXPECT_EQ(clip->frames(), 0u) << c.name;
    }
    EXPECT_TRUE(log.contains("sound " + file + ": " + c.why, eng::LogLevel::Error)) << c.name;
  }
  // A plain sound at a low rate still converts.
  std::vector<int16_t> second(8000, 1000);
  dir.write("Game/audio/low.wav", wavBytes(second, 8000, 1));
  auto low = world.service<eng::Resources>().load<eng::AudioClip>("Game/audio/low");
  ASSERT_TRUE(low);
  EXPECT_NEAR(low->length(), 1.0f, 1e-2);
}

// The tone of toneWav(0.5), encoded as Ogg Vorbis at build time: it decodes to the same length,
// and to the same wave within what a lossy encoder changes.
TEST_F(AudioTest, OggVorbisClipsDecodeToTheToneTheyHold) {
  std::ifstream file(PONDRO_TEST_OGG, std::ios::binary);
  std::string ogg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(ogg.size(), 100u);
  dir.write("Game/audio/tone.ogg", ogg);
  auto tone = world.service<eng::Resources>().load<eng::AudioClip>("Game/audio/tone");
  std::string wav = toneWav(0.5f);
  auto reference = eng::AudioClip::decode("reference", std::vector<uint8_t>(wav.begin(), wav.end()));
  ASSERT_TRUE(tone && reference);
  EXPECT_EQ(tone->frames(), reference->frames());
  double difference = 0;
  double level = 0;
  for (size_t i = 0; i < std::min(tone->samples().size(), reference->samples().size()); ++i) {
    difference += std::pow(tone->samples()[i] - reference->samples()[i], 2);
    level += std::pow(reference->samples()[i], 2);
  }
  EXPECT_LT(difference, 0.01 * level) << "the decoded wave is not the tone";

  // A page of an Ogg stream that is not Vorbis: the clip loads and stays silent, said once.
  dir.write("Game/audio/cut.ogg", ogg.substr(0, 4) + std::string(200, 'x'));
  auto cut = world.service<eng::Resources>().load<eng::AudioClip>("Game/audio/cut");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->frames(), 0u);
  EXPECT_TRUE(log.contains("sound Game/audio/cut: not an Ogg Vorbis file", eng::LogLevel::Error));
}

// What the device is given, read back from SDL's disk driver (which writes the mix to a file as
// fast as it is asked for): a clip at half volume sounds at half its level (times the mix's
// headroom), a paused one not at all, and after its end there is silence.
TEST_F(AudioTest, TheDeviceHearsEachPlayingVoiceAtItsVolume) {
  constexpr int16_t kLevel = 8000;
  const std::vector<int16_t> flat(static_cast<size_t>(0.05f * eng::AudioClip::kFrequency) * eng::AudioClip::kChannels,
                                  kLevel);
  auto clip = std::make_shared<eng::AudioClip>("flat", flat);
  const std::string output = (dir.path() / "device.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  const auto wanted = static_cast<std::uintmax_t>(flat.size() * 2 * sizeof(int16_t));
  {
    eng::Audio audio;
    ASSERT_FALSE(audio.isSilent());
    audio.pause(audio.play(clip, 0, true, 1));  // held from the start: never heard
    audio.play(clip, 0, false, 0.5f);
    auto written = [&] {
      std::error_code none;
      const std::uintmax_t size = std::filesystem::file_size(output, none);
      return none ? 0 : size;
    };
    for (int wait = 0; wait < 500 && written() < wanted + 8192; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }  // closing the device ends its writing
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  std::ifstream file(output, std::ios::binary);
  std::vector<int16_t> heard(flat.size() * 2);
  file.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * sizeof(int16_t)));
  ASSERT_EQ(file.gcount(), static_cast<std::streamsize>(heard.size() * sizeof(int16_t))) << "the device wrote less";
  const auto expected = static_cast<int16_t>(kLevel / 2 * eng::AudioMix::kVoiceGain);
  EXPECT_EQ(heard.front(), expected);
  EXPECT_EQ(heard[flat.size() - 1], expected);
  EXPECT_EQ(heard[flat.size()], 0) << "silence after the clip's end";
  EXPECT_EQ(heard.back(), 0);
}

}  // namespace
