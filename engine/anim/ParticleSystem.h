#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Fields;
class Image;
class Sprite;

// Stands in for a particle effect: play() sends out one burst of sprites from the node's pivot,
// each a child node with an Image that flies outwards in a random direction and fades out over
// its lifetime, then goes away. Particles never take pointer hits.
class ParticleSystem : public Component {
 public:
  // Sends out a new burst; the particles of an earlier one go at once.
  void play();
  // Removes the particles still flying.
  void stop();
  // True while particles of the last burst are flying.
  bool isPlaying() const { return !particles_.empty(); }

  int count() const { return count_; }
  void setCount(int count);
  float lifetime() const { return lifetime_; }
  void setLifetime(float seconds);
  // Units a second; each particle flies at between half of it and all of it.
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  // The side of a particle's square.
  float size() const { return size_; }
  void setSize(float size);
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }

  void bind(Fields& fields) override;

 protected:
  void update(float deltaTime) override;
  double nextFrameIn(const Time&) const override { return isPlaying() ? 0 : Time::kNever; }
  // A pooled effect that is put away comes back without old particles.
  void onDisable() override { stop(); }

 private:
  struct Particle {
    Weak<Node> node;
    Weak<Image> image;
    Vec2 velocity;
    float age = 0;
  };

  int count_ = 12;
  float lifetime_ = 0.6f;
  float speed_ = 240;
  float size_ = 24;
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::white();

  std::vector<Particle> particles_;
};

}  // namespace eng
