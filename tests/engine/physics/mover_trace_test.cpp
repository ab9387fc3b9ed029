// A crowd of characters driven through the lava arena by a fixed script, every number they
// report written down to the bit: where each move ends, its flags and velocity, and every
// hit (collider, point, normal, direction, length). The mover's inner tests have shortcuts
// that must give the plain answers exactly; any change in them shows up here as a changed
// digest. When a change to the mover is meant to move characters differently, check the
// new behaviour in the other mover tests and replace kDigest with the one this reports.

#include "PhysicsFixture.h"
#include "support/Digest.h"
#include "engine/Layers.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

constexpr const char* kDigest = "359bfbb467fb6e67";

void Put(std::string& out, float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %a", double(v));
    out += buf;
}

void Put(std::string& out, const Vec3& v) {
    Put(out, v.x);
    Put(out, v.y);
    Put(out, v.z);
}

// Writes every hit its object receives into `out`.
class HitTrace : public engine::Component {
public:
    std::string* out = nullptr;
    void OnControllerColliderHit(const engine::ControllerColliderHit& h) override {
        *out += "  hit " + h.gameObject()->name();
        Put(*out, h.point);
        Put(*out, h.normal);
        Put(*out, h.moveDirection);
        Put(*out, h.moveLength);
        *out += '\n';
    }
};

using testsupport::Fnv1a;

class MoverTraceTest : public testsupport::LavaArenaTest {};

TEST_F(MoverTraceTest, AScriptedCrowdMovesExactlyAsItAlwaysHas) {
    std::string trace;
    // Beside the tiles and walls: a walkable ramp, a steep one, a ball, a pillar, a crate
    // turned about a slanted axis and a low kerb to step onto.
    auto* ramp = Box("Ramp", Top(12) + Vec3(0, 0.3f, 0), Vec3(3, 0.4f, 3), engine::Layer::Wall);
    ramp->transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::normalize(Vec3(1, 0, 0.3f))));
    auto* steep = Box("Steep", Top(40) + Vec3(0, 0.5f, 0), Vec3(3, 0.4f, 3), engine::Layer::Wall);
    steep->transform().SetRotation(glm::angleAxis(glm::radians(60.0f), Vec3(0, 0, 1)));
    Sphere("Ball", Top(32) + Vec3(0.8f, 0.4f, 0), 0.7f, engine::Layer::Wall);
    Capsule("Pillar", Top(28) + Vec3(0, 1.0f, 0.5f), 0.4f, 2.0f, engine::Layer::Wall);
    auto* crate = Box("Crate", Top(20) + Vec3(0.5f, 0.6f, 0), Vec3(1, 1.2f, 0.8f), engine::Layer::Wall);
    crate->transform().SetRotation(glm::angleAxis(glm::radians(35.0f), glm::normalize(Vec3(0.4f, 1, 0.2f))));
    Box("Kerb", Top(48) + Vec3(0, 0.1f, 0), Vec3(2, 0.2f, 2), engine::Layer::Wall);

    std::mt19937 rng(23);
    std::uniform_int_distribution<int> tileOf(0, 60);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    std::vector<engine::CharacterController*> heroes;
    const Vec3 fixedStarts[] = {Top(12), Top(40), Top(32), Top(28), Top(20), Top(48), Top(0), Top(4)};
    for (int i = 0; i < 14; ++i) {
        Vec3 at = i < 8 ? fixedStarts[i] + Vec3(-2.2f, 0, -0.55f)
                        : Top(tileOf(rng)) + Vec3(jitter(rng), 0, jitter(rng));
        auto* hero = Mover("Hero" + std::to_string(i), at + Vec3(0, 0.02f, 0), engine::Layer::Player);
        if (i % 5 == 3) hero->transform().SetLocalScale(Vec3(1.3f));  // grown with its level
        hero->gameObject().AddComponent<HitTrace>()->out = &trace;
        heroes.push_back(hero);
    }
    // Two side by side, blocking each other.
    heroes[13]->transform().SetPosition(heroes[12]->transform().position() + Vec3(1.05f, 0, 0));

    std::vector<float> fall(heroes.size(), 0.0f);
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == 60) SetTileHeight(30, -8.0f);                           // sinks
        if (frame == 90) SetTileHeight(31, -6.05f + 0.2f);                   // a ledge to step onto
        if (frame == 150) SetTileHeight(31, -6.05f + 0.6f);                  // too tall to step onto
        if (frame == 200) SetTileHeight(30, -6.05f);                         // comes back
        if (frame == 250) heroes[5]->transform().SetLocalScale(Vec3(0.0f));  // died
        if (frame == 300) heroes[5]->transform().SetLocalScale(Vec3(1.0f));
        if (frame == 320)
            crate->transform().SetPosition(heroes[2]->transform().position() + Vec3(0.9f, 1, 0));
        for (size_t i = 0; i < heroes.size(); ++i) {
            engine::CharacterController* h = heroes[i];
            // The first eight set off towards the obstacle beside them.
            const float a =
                (i < 8 ? 0.25f : float(i) * 0.9f) + float(frame) * (0.01f + 0.004f * float(i % 4));
            const float speed = i % 4 == 0 ? 0.25f : i % 4 == 1 ? 0.07f : i % 4 == 2 ? 0.12f : 0.05f;
            fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
            if ((frame + int(i) * 7) % 90 == 80 && h->isGrounded()) fall[i] = 6.0f;  // a jump
            Vec3 motion(std::cos(a) * speed, fall[i] / 60.0f, std::sin(a) * speed);
            if ((frame + int(i)) % 41 == 0) motion = Vec3(0.0f);                         // standing still
            if ((frame + int(i)) % 67 == 0) motion = Vec3(0.0f, fall[i] / 60.0f, 0.0f);  // only falling
            const int flags = h->Move(motion);
            char head[32];
            std::snprintf(head, sizeof head, "%d %zu %d", frame, i, flags);
            trace += head;
            Put(trace, h->transform().position());
            Put(trace, h->velocity());
            trace += '\n';
        }
        Step();
    }
    // MOVER_TRACE_OUT=<file> writes the whole trace, to find the first move that differs.
    if (const char* path = std::getenv("MOVER_TRACE_OUT")) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fwrite(trace.data(), 1, trace.size(), f);
            std::fclose(f);
        }
    }
    for (const char* met : {"Ball", "Pillar", "Ramp", "Steep", "Crate", "Kerb", "Hero", "BoundWall", "Top_"})
        EXPECT_NE(trace.find(std::string("hit ") + met), std::string::npos) << met;
    EXPECT_EQ(Fnv1a(trace), kDigest);
}

}  // namespace
