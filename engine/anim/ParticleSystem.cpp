/*
 * Plays a burst by making one child node per particle, then moves and fades those nodes frame by
 * frame until they reach the lifetime. play() fills particles_, update() thins it out and stop()
 * empties it. Count, size, sprite and start speed are fixed at play(), while lifetime and color
 * are read anew in each update and so also change particles in flight.
 */
#include "engine/anim/ParticleSystem.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"

namespace eng {
namespace {

// A negative setting is logged (naming it) and read as 0.
template <class T>
T atLeastZero(T value, const char* name) {
  // A NaN fails this test too and becomes 0.
  if (value >= 0) return value;
  Log::warning("ParticleSystem: " + std::string(name) + " " + std::to_string(value) + " is negative; using 0");
  return 0;
}

}  // namespace

void ParticleSystem::setCount(int count) { count_ = atLeastZero(count, "count"); }
void ParticleSystem::setLifetime(float seconds) { lifetime_ = atLeastZero(seconds, "lifetime"); }
void ParticleSystem::setSize(float size) { size_ = atLeastZero(size, "size"); }

void ParticleSystem::bind(Fields& fields) {
  fields.value("count", count_);
  fields.value("lifetime", lifetime_);
  fields.value("speed", speed_);
  fields.value("size", size_);
  fields.asset("sprite", sprite_);
  fields.value("color", color_);
  // The fields above are bound directly, past the setters, so these calls catch a negative value.
  setCount(count_);
  setLifetime(lifetime_);
  setSize(size_);
}

void ParticleSystem::play() {
  stop();
  if (!node()) return;
  for (int i = 0; i < count_; ++i) {
    Node* particle = node()->createChild("particle");
    particle->rect().sizeDelta = {size_, size_};
    auto& image = particle->addComponent<Image>();
    image.setSprite(sprite_);
    image.setColor(color_);
    image.setRaycastTarget(false);
    // A burst only changes the look: it must not move the game's own random sequence.
    RandomStream& random = Random::cosmetic();
    const float angle = random.range(0.0f, 2 * std::numbers::pi_v<float>);
    const float speed = speed_ * random.range(0.5f, 1.0f);
    // With speed_ 240, an angle of 0 and a draw of 0.5 give a velocity of (120, 0).
    particles_.push_back({particle, &image, Vec2{std::cos(angle), std::sin(angle)} * speed});
  }
}

void ParticleSystem::stop() {
  for (Particle& particle : particles_) {
    if (Node* flying = particle.node.get()) flying->destroy();
  }
  particles_.clear();
}

void ParticleSystem::update(float deltaTime) {
  std::erase_if(particles_, [&](Particle& particle) {
    Node* flying = particle.node.get();
    Image* image = particle.image.get();
    if (!flying || !image) return true;  // taken away by someone else
    particle.age += deltaTime;
    // With a lifetime of 0 the particle goes here, so the fade below never divides by 0.
    if (particle.age >= lifetime_) {
      flying->destroy();
      return true;
    }
    const Vec3 position = flying->localPosition();
    const Vec2 step = particle.velocity * deltaTime;
    flying->setLocalPosition({position.x + step.x, position.y + step.y, position.z});
    Color faded = color_;
    // At age 0.15 of 0.6 the alpha is 0.75 of the set one. Starting from color_ each time keeps
    // the fade linear instead of compounding it.
    faded.a *= 1 - particle.age / lifetime_;
    image->setColor(faded);
    return false;
  });
}

}  // namespace eng
