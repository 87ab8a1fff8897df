#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Node.h"

namespace engine {

// Sprites thrown out from the node's centre that fall and fade (coin bursts, confetti).
class ParticleBurst : public Component {
public:
    std::string sprite;
    Vec2 size{32, 32};
    float minSpeed = 300, maxSpeed = 900;  // canvas units per second
    float lifetime = 1.0f;
    float gravity = -1400;
    std::vector<Color> colors{Color{}};
    unsigned seed = 1;

    void Emit(int count);
    std::size_t liveCount() const { return particles_.size(); }
    void Update() override;
    void Draw(DrawList& list) const override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age, spin, rotation;
        Color color;
    };
    std::vector<Particle> particles_;
    std::mt19937 rng_{1};
    bool seeded_ = false;
};

}  // namespace engine
