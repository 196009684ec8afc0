/*
 * Plays clips on numbered tracks, each a queue whose front entry is the one playing. update()
 * takes the tracks in number order; advance() moves the time on, hands over to queued entries,
 * counts completions and poses the front entry, so a higher track overwrites a lower one.
 * Completions gather in pendingCompletions_ and reach the listener after all tracks are posed.
 * bones_ and setupSprite_ keep what was there before a clip first touched it, which
 * setToSetupPose() writes back. Entries name their clip by its index in clips_, so that order must
 * not change while they exist.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace eng {
namespace {

// A track number beyond this is a caller's mistake, not a need.
constexpr int kMaxTracks = 16;
// Frame times add up in float steps: a time this close to a boundary has reached it.
constexpr float kTimeEpsilon = 1e-4f;

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The value of a channel (keys in time order, at least one) at `time`.
template <class Key>
auto sample(const std::vector<Key>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key later than `time` ends the segment, so the divisor is above 0 even where two
    // keys share a time. Keys of 0 at 1 s and 10 at 3 s give 2.5 at 1.5 s.
    if (time < keys[i].time) {
      const Key& before = keys[i - 1];
      return lerp(before.value, keys[i].value, (time - before.time) / (keys[i].time - before.time));
    }
  }
  return keys.back().value;
}

template <class Key>
float lastTime(const std::vector<Key>& keys) {
  return keys.empty() ? 0 : keys.back().time;
}

}  // namespace

// ---------------------------------------------------------------- clip data

void Vec3Key::bind(Fields& fields) {
  fields.value("time", time);
  fields.value("value", value);
}

void FloatKey::bind(Fields& fields) {
  fields.value("time", time);
  fields.value("value", value);
}

void BoneTrack::bind(Fields& fields) {
  fields.value("path", path);
  fields.list("position", position);
  fields.list("rotation", rotation);
  fields.list("scale", scale);
}

// A set duration wins, then the frame count over the frame rate, then the latest key of any
// channel. Without a duration, 6 frames at 12 a second last 0.5 seconds; a clip with none of these
// has length 0, which callers must test before dividing.
float SkeletonClip::length() const {
  if (duration > 0) return duration;
  if (!frames.empty() && frameRate > 0) return static_cast<float>(frames.size()) / frameRate;
  float last = 0;
  for (const BoneTrack& bone : bones) {
    last = std::max({last, lastTime(bone.position), lastTime(bone.rotation), lastTime(bone.scale)});
  }
  return last;
}

void SkeletonClip::bind(Fields& fields) {
  fields.value("name", name);
  fields.value("duration", duration);
  fields.value("frameRate", frameRate);
  fields.list("frames", frames);
  fields.list("bones", bones);
  if (duration < 0 || frameRate < 0) {
    Log::warning("SkeletonClip " + name + ": a negative duration or frame rate; using 0");
    duration = std::max(duration, 0.0f);
    frameRate = std::max(frameRate, 0.0f);
  }
}

// ---------------------------------------------------------------- SkeletonAnimation

void SkeletonAnimation::bind(Fields& fields) { fields.list("clips", clips_); }

std::optional<size_t> SkeletonAnimation::clipIndex(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i) {
    // Where two clips share a name, the earlier one in clips_ is found.
    if (clips_[i].name == name) return i;
  }
  Log::warning("SkeletonAnimation on " + (node() ? node()->path() : std::string("no node")) + ": no clip named " +
               std::string(name));
  return std::nullopt;
}

std::vector<SkeletonAnimation::Entry>* SkeletonAnimation::trackAt(int track) {
  if (track < 0 || track >= kMaxTracks) {
    Log::warning("SkeletonAnimation: track " + std::to_string(track) + " is not between 0 and " +
                 std::to_string(kMaxTracks - 1));
    return nullptr;
  }
  // Growing the list can move the tracks, so a pointer from an earlier call may not outlive a call
  // for a higher track.
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
  return &tracks_[static_cast<size_t>(track)];
}

void SkeletonAnimation::setAnimation(int track, std::string_view clip, bool loop) {
  auto* entries = trackAt(track);
  // Looked up even when the track is bad, so that both mistakes are logged in one call.
  auto index = clipIndex(clip);
  if (!entries || !index) return;
  entries->assign(1, Entry{*index, loop, 0});
  pose(entries->front());  // its first frame shows at once
}

void SkeletonAnimation::addAnimation(int track, std::string_view clip, bool loop, float delay) {
  auto* entries = trackAt(track);
  auto index = clipIndex(clip);
  if (!entries || !index) return;
  if (entries->empty()) {
    // With no clip to wait for, the delay becomes a negative start time: from -0.5 the entry
    // reaches 0 after half a second, and until then it neither poses nor completes.
    entries->push_back({*index, loop, 0, -std::max(delay, 0.0f)});
    pose(entries->front());
    return;
  }
  if (delay <= 0) {
    const Entry& last = entries->back();
    const float length = clips_[last.clip].length();
    // A looping clip ends at the end of the loop under way (its first, when it has not started).
    const float end = last.loop && length > 0 ? std::max(1.0f, std::ceil(last.time / length)) * length : length;
    // `delay` is stored as a time from the start of the clip before. A looping clip of 2 seconds
    // now at 5 is in its third loop and ends at 6; a delay of -0.5 makes that 5.5.
    delay = std::max(end + delay, 0.0f);
  }
  entries->push_back({*index, loop, delay});
}

void SkeletonAnimation::setToSetupPose() {
  for (auto& entries : tracks_) entries.clear();
  // The recorded poses stay in bones_, so a second reset restores the same pose as the first, not
  // one that a clip left behind.
  for (const Bone& bone : bones_) {
    if (Node* target = bone.node.get()) {
      target->setLocalPosition(bone.position);
      target->setLocalEulerAngles(bone.angles);
      target->setLocalScale(bone.scale);
    }
  }
  if (spriteChanged_) {
    if (auto* image = getComponent<Image>()) image->setSprite(setupSprite_);
  }
}

std::string SkeletonAnimation::currentAnimation(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return {};
  const auto& entries = tracks_[static_cast<size_t>(track)];
  // An entry still waiting for its delay does not count as playing.
  if (entries.empty() || entries.front().time < 0) return {};
  return clips_[entries.front().clip].name;
}

void SkeletonAnimation::update(float deltaTime) {
  for (size_t track = 0; track < tracks_.size(); ++track) {
    if (!tracks_[track].empty()) advance(static_cast<int>(track), tracks_[track], deltaTime);
  }
  // The listener runs once every track is posed: it may set or queue clips, or replace itself.
  auto completions = std::move(pendingCompletions_);
  pendingCompletions_.clear();
  // Called through a copy, so a listener that replaces itself does not destroy the function being
  // run. Without a listener the completions are dropped, not saved for a later one.
  auto listener = completeListener_;
  if (!listener) return;
  for (const auto& [track, clip] : completions) listener(track, clip);
}

double SkeletonAnimation::nextFrameIn(const Time&) const {
  if (!pendingCompletions_.empty()) return 0;
  for (const auto& entries : tracks_) {
    if (entries.empty()) continue;
    // A clip queued behind, a delay, a loop or a clip under way; a finished one holds its pose.
    const Entry& entry = entries.front();
    const float length = clips_[entry.clip].length();
    // A queued clip needs frames even when the front one has finished, because the takeover is
    // found by advancing the front entry's time.
    if (entries.size() > 1 || entry.time < 0) return 0;
    // For a clip that plays once, this is the reverse of the test in countCompletions(), so frames
    // are asked for until its end is reached there.
    if (length > 0 && (entry.loop || entry.time + kTimeEpsilon < length)) return 0;
  }
  return Time::kNever;
}

void SkeletonAnimation::advance(int track, std::vector<Entry>& entries, float deltaTime) {
  Entry* entry = &entries.front();
  entry->time += deltaTime;
  // The next clip takes over once its delay after the start of this one has passed.
  while (entries.size() > 1 && entry->time + kTimeEpsilon >= entries[1].delay) {
    // Time past the switch goes to the next clip: at 1.02 with a delay of 1.0, the next one starts
    // at 0.02. One long frame can pass through several entries, and only the last is posed.
    const float carried = entry->time - entries[1].delay;
    // Set back to the moment of the switch, so that the outgoing clip is not credited with a loop
    // end it did not reach.
    entry->time = entries[1].delay;
    countCompletions(track, *entry);
    entries.erase(entries.begin());
    entry = &entries.front();
    entry->time = carried;
  }
  countCompletions(track, *entry);
  pose(*entry);
}

void SkeletonAnimation::countCompletions(int track, Entry& entry) {
  if (entry.time < 0) return;
  const float length = clips_[entry.clip].length();
  int reached;
  if (length <= 0) {
    reached = 1;  // a clip of no length completes once, looping or not
  } else if (entry.loop) {
    reached = static_cast<int>((entry.time + kTimeEpsilon) / length);
  } else {
    reached = entry.time + kTimeEpsilon >= length ? 1 : 0;
  }
  for (; entry.completions < reached; ++entry.completions)
    pendingCompletions_.emplace_back(track, clips_[entry.clip].name);
}

void SkeletonAnimation::pose(const Entry& entry) {
  if (entry.time < 0 || !node()) return;  // still waiting for its delay, or not on a node yet
  const SkeletonClip& clip = clips_[entry.clip];
  const float length = clip.length();
  float time = 0;
  // The entry's own time keeps growing over the loops and is wrapped only here: 2.5 in a clip of 2
  // seconds shows 0.5 when looping and holds at 2 otherwise.
  if (length > 0) time = entry.loop ? std::fmod(entry.time, length) : std::min(entry.time, length);
  if (!clip.frames.empty()) showFrame(clip, length > 0 ? time / length : 0);
  for (const BoneTrack& bone : clip.bones) poseBone(bone, time);
}

void SkeletonAnimation::showFrame(const SkeletonClip& clip, float progress) {
  auto* image = getComponent<Image>();
  if (!image) {
    if (!reportedNoImage_) Log::warning("SkeletonAnimation on " + node()->path() + ": sprite frames but no Image");
    reportedNoImage_ = true;
    return;
  }
  // Taken once only, or a clip's own frame would later pass for the setup sprite.
  if (!spriteChanged_) {
    setupSprite_ = image->sprite();
    spriteChanged_ = true;
  }
  const size_t count = clip.frames.size();
  // With 4 frames, a progress of 0.6 gives index 2. A clip held at its end comes with progress 1
  // and index 4, which the limit turns into the last frame.
  image->setSprite(clip.frames[std::min(static_cast<size_t>(progress * static_cast<float>(count)), count - 1)]);
}

void SkeletonAnimation::poseBone(const BoneTrack& track, float time) {
  Node* target = boneNode(track.path);
  if (!target) return;
  // The tests for keys are also what sample() relies on, as it reads the first key unchecked.
  if (!track.position.empty()) target->setLocalPosition(sample(track.position, time));
  if (!track.rotation.empty()) {
    Vec3 angles = target->localEulerAngles();
    angles.z = sample(track.rotation, time);
    target->setLocalEulerAngles(angles);
  }
  if (!track.scale.empty()) target->setLocalScale(sample(track.scale, time));
}

Node* SkeletonAnimation::boneNode(const std::string& path) {
  for (const Bone& bone : bones_) {
    // An entry with a null node matches too, so a path that was not found is logged once and not
    // searched again, even if such a node appears later.
    if (bone.path == path) return bone.node.get();
  }
  // First touch: remember the node's pose before any clip moves it.
  Node* target = path.empty() ? node() : node()->find(path);
  if (!target) {
    Log::warning("SkeletonAnimation on " + node()->path() + ": no node at " + path);
    bones_.push_back({path, nullptr, {}, {}, {}});
    return nullptr;
  }
  bones_.push_back({path, target, target->localPosition(), target->localEulerAngles(), target->localScale()});
  return target;
}

}  // namespace eng
