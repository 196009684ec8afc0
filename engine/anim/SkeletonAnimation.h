#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Fields;
class Sprite;

// A value of one channel at a time of a clip.
struct Vec3Key {
  float time = 0;
  Vec3 value;
  void bind(Fields& fields);
};
struct FloatKey {
  float time = 0;
  float value = 0;
  void bind(Fields& fields);
};

// The keyed local transform of one node of the skeleton. Keys are in time order; a channel moves
// in straight lines between its keys and holds its first and last value outside them. A channel
// without keys is left alone.
struct BoneTrack {
  std::string path;  // of the node below the animation's node; "" for that node itself
  std::vector<Vec3Key> position;
  std::vector<FloatKey> rotation;  // z, in degrees
  std::vector<Vec3Key> scale;
  void bind(Fields& fields);
};

// A named animation: sprite frames shown in turn on the node's Image, keyed bones, or both.
struct SkeletonClip {
  std::string name;
  float duration = 0;    // seconds; 0: as long as the frames at frameRate, or the last key
  float frameRate = 12;  // frames a second, when no duration is given
  std::vector<std::shared_ptr<Sprite>> frames;
  std::vector<BoneTrack> bones;

  float length() const;
  void bind(Fields& fields);
};

// Stands in for a skeletal animation: plays named clips on numbered tracks (0 to 15; a later
// track wins where two animate the same thing), in the world's scaled time. An unknown clip name
// or track number is logged and changes nothing.
class SkeletonAnimation : public Component {
 public:
  using CompleteListener = std::function<void(int track, const std::string& clip)>;

  // Plays `clip` on `track` from its start, replacing what the track plays and has queued.
  void setAnimation(int track, std::string_view clip, bool loop);
  // Queues `clip` on `track` after the last clip queued there. A `delay` above 0 starts it that
  // many seconds after that clip starts; otherwise it starts when that clip ends (a looping one
  // at the end of its loop under way) plus `delay`. On an empty track it starts after `delay`.
  void addAnimation(int track, std::string_view clip, bool loop, float delay = 0);
  // Empties every track and puts what the clips moved back as it was before they moved it.
  void setToSetupPose();
  // The name of the clip `track` plays; empty when it plays none.
  std::string currentAnimation(int track = 0) const;
  // Called each time a clip completes: a looping one at the end of every loop.
  void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }

  const std::vector<SkeletonClip>& clips() const { return clips_; }
  void addClip(SkeletonClip clip) { clips_.push_back(std::move(clip)); }

  void bind(Fields& fields) override;

 protected:
  void update(float deltaTime) override;
  // Every frame while a track plays or waits for a queued clip.
  double nextFrameIn(const Time& time) const override;

 private:
  struct Entry {
    size_t clip;
    bool loop;
    float delay;  // from the start of the entry before it on the track
    float time = 0;
    int completions = 0;
  };
  // The place a clip moved, as it was before the first clip moved it.
  struct Bone {
    std::string path;
    Weak<Node> node;
    Vec3 position, angles, scale;
  };

  // Null, logged, for an unknown name.
  std::optional<size_t> clipIndex(std::string_view name) const;
  // Null, logged, for a track number out of range.
  std::vector<Entry>* trackAt(int track);
  void advance(int track, std::vector<Entry>& entries, float deltaTime);
  void countCompletions(int track, Entry& entry);
  void pose(const Entry& entry);
  // `progress` runs from 0 to 1 over the clip.
  void showFrame(const SkeletonClip& clip, float progress);
  void poseBone(const BoneTrack& track, float time);
  Node* boneNode(const std::string& path);

  std::vector<SkeletonClip> clips_;

  std::vector<std::vector<Entry>> tracks_;  // the first entry of a track is the one playing
  std::vector<Bone> bones_;
  std::shared_ptr<Sprite> setupSprite_;
  bool spriteChanged_ = false;
  bool reportedNoImage_ = false;
  CompleteListener completeListener_;
  std::vector<std::pair<int, std::string>> pendingCompletions_;
};

}  // namespace eng
