#include "engine/core/components/ParticleBurst.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/components/Placement.h"

namespace engine {

void ParticleBurst::Emit(int count) {
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    std::uniform_real_distribution<float> angle(0, 2 * kPi), speed(minSpeed, maxSpeed),
        spin(-360, 360);
    std::uniform_int_distribution<std::size_t> pick(0, colors.empty() ? 0 : colors.size() - 1);
    Vec2 origin = node()->WorldCenter();
    for (int i = 0; i < count; ++i) {
        float a = angle(rng_), s = speed(rng_);
        particles_.push_back({origin,
                              {std::cos(a) * s, std::sin(a) * s},
                              0,
                              spin(rng_),
                              0,
                              colors.empty() ? Color{} : colors[pick(rng_)]});
    }
}

void ParticleBurst::Update() {
    float dt = static_cast<float>(engine().time().deltaTime);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleBurst::Draw(DrawList& list) const {
    for (auto& p : particles_) {
        DrawCommand cmd;
        cmd.kind = sprite.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Sprite;
        cmd.sprite = sprite;
        cmd.center = p.position;
        cmd.size = size;
        cmd.rotation = p.rotation;
        cmd.color = p.color.WithAlpha(p.color.a * (1 - p.age / lifetime));
        list.commands.push_back(std::move(cmd));
    }
}

}  // namespace engine
