// Rendering state holders: materials, meshes, renderers and particle systems.

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

class RenderStateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUiComponents();
    }
};

TEST_F(RenderStateTest, MaterialPropertiesAndTheirDefaults) {
    Material m("Lava");
    EXPECT_EQ(m.color(), Color::White());
    // The default depends on the name: the main colour starts white, while this unset colour reads
    // as clear.
    EXPECT_EQ(m.GetColor("_TintColor"), Color::Clear());
    EXPECT_EQ(m.mainTextureScale(), Vec2(1.0f));
    // Without a name the colour goes to "_Color", which is read back by that name below.
    m.SetColor(Color(1, 0.5f, 0, 0.59f));
    m.SetMainTextureOffset({0, 0.25f});
    m.SetFloat("_Cutoff", 0.3f);
    m.SetTexture("_MatCap", "Freeze");
    EXPECT_FLOAT_EQ(m.GetColor("_Color").a, 0.59f);
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0, 0.25f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.3f);
    EXPECT_EQ(m.GetTexture("_MatCap"), "Freeze");
    EXPECT_TRUE(m.HasProperty("_MatCap"));
    EXPECT_FALSE(m.HasProperty("_Other"));
}

TEST_F(RenderStateTest, SharedMaterialsAreSharedAndOwnMaterialsAreCopies) {
    Json d = Json::parse(R"([{"name": "A", "components": [{"type": "MeshRenderer", "material": "Tile"}]},
                             {"name": "B", "components": [{"type": "MeshRenderer", "material": "Tile", "sortingOrder": 3}]}])");
    auto objs = SceneBuilder::Build(d, nullptr, "test");
    auto* a = objs[0]->GetComponent<MeshRenderer>();
    auto* b = objs[1]->GetComponent<MeshRenderer>();
    // Both renderers name "Tile" and get the very same object, not two equal ones.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(b->sortingOrder, 3);
    // A sprite-sheet step on the shared material shows on both objects...
    a->sharedMaterial()->SetMainTextureOffset({0.5f, 0.25f});
    EXPECT_EQ(b->sharedMaterial()->mainTextureOffset(), Vec2(0.5f, 0.25f));
    // ...a fade of one object's own material on that one only.
    a->material()->SetColor(Color(1, 1, 1, 0));
    EXPECT_EQ(b->sharedMaterial()->color().a, 1.0f);
    EXPECT_EQ(a->material(), a->material());
    EXPECT_EQ(a->material()->name, "Tile (Instance)");
}

TEST_F(RenderStateTest, MeshesRefuseTrianglesOutsideTheirVertices) {
    Mesh m;
    m.name = "RectMesh";
    m.SetVertices({{-0.3f, 0, 5}, {0.3f, 0, 5}, {0.3f, 0, 0}, {-0.3f, 0, 0}});
    EXPECT_TRUE(m.SetTriangles({0, 1, 2, 0, 2, 3}));
    // Four vertices allow the indices 0 to 3, so 4 is one past the end.
    EXPECT_FALSE(m.SetTriangles({0, 1, 4}));
    // Indices come in threes; two make no triangle.
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    // A refused list leaves the earlier one whole: two triangles, six indices.
    EXPECT_EQ(m.triangles().size(), 6u);
    EXPECT_EQ(log->Count(LogLevel::Error), 2u);
    // x runs from -0.3 to 0.3, z from 0 to 5, and the sheet is flat in y.
    EXPECT_EQ(m.bounds().size(), Vec3(0.6f, 0, 5));
    m.RecalculateNormals();
    // The sheet lies in the plane y = 0, so its normal runs along y. The sign hangs on the winding
    // of the triangles, which is not at issue here.
    EXPECT_NEAR(std::abs(m.normals()[0].y), 1.0f, 1e-5f);
    // Fewer vertices drop the triangles that named the missing ones.
    m.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(m.triangles().empty());

    auto* filter = GameObject::Create("Fan")->AddComponent<MeshFilter>();
    // Asking twice gives one mesh, so changes made through one call are seen through the next.
    EXPECT_EQ(filter->mesh(), filter->mesh());
}

// Meshes and colliders report one kind of bounds: a mesh laid over a collider can be tested
// against the collider's own box in one place.
TEST_F(RenderStateTest, MeshBoundsAndColliderBoundsAreOneType) {
    Mesh m;
    // The box round these points runs from -1 to 1 in x and z and from 0 to 2 in y, which the
    // point checks below rely on.
    m.SetVertices({{-1, 0, -1}, {1, 0, -1}, {1, 2, 1}});
    auto* box = GameObject::Create("Box")->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2.0f));
    const Bounds mesh = m.bounds(), body = box->bounds();
    EXPECT_TRUE(mesh.Intersects(body));
    EXPECT_TRUE(mesh.Contains(Vec3(0, 1, 0)));
    EXPECT_FALSE(mesh.Contains(Vec3(0, 2.5f, 0)));
    // Each axis is clamped by itself: 5 comes down to 1, -1 comes up to 0, and 0 stays.
    EXPECT_EQ(mesh.ClosestPoint(Vec3(5, -1, 0)), Vec3(1, 0, 0));
}

TEST_F(RenderStateTest, TrailsCountTheirClears) {
    auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->SetPositionCount(12);
    trail->Clear();
    // Clearing drops all twelve positions, and the count is what still shows that it happened.
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(trail->clearCount(), 1);
}

TEST_F(RenderStateTest, ParticleSystemsPlayForTheirDurationAtTheirSpeed) {
    // Emission lasts 1.0 second and a particle 0.5, so the last particle is gone at 1.5. The
    // checks at 1.25 and 1.75 stand on either side of that.
    Json d = Json::parse(R"({"name": "Fx", "components": [{"type": "ParticleSystem", "duration": 1.0,
                              "loop": false, "startLifetime": 0.5, "playOnAwake": true}]})");
    GameObject* go = SceneBuilder::BuildOne(d, nullptr, "test");
    auto* ps = go->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    Seconds(1.25);
    EXPECT_TRUE(ps->isPlaying());  // the last particles still live
    EXPECT_FALSE(ps->isEmitting());
    Seconds(0.5);
    EXPECT_FALSE(ps->isPlaying());

    ps->SetSimulationSpeed(2.0f);
    // Playing after the end starts the time again from 0: half a second at double speed gives 1.0.
    ps->Play();
    Seconds(0.5);
    EXPECT_NEAR(ps->time(), 1.0f, 1e-3f);
    // A plain stop only ends the emission, and the system counts as playing while particles live.
    // Clearing removes them, which ends it at once.
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying());
    ps->Clear();
    EXPECT_FALSE(ps->isPlaying());

    // Deactivating stops it; playOnAwake starts it again when it comes back.
    go->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(RenderStateTest, ParticleSystemsPlayTheirChildren) {
    GameObject* root = GameObject::Create("Root");
    // Built without a description, a system plays on awake by default, which is the child's first
    // play.
    auto* parent = root->AddComponent<ParticleSystem>();
    auto* child = GameObject::Create("Child", &root->transform())->AddComponent<ParticleSystem>();
    parent->Stop();
    // The first argument leaves children out or takes them in. Clearing with the stop matters,
    // because living particles would keep the child playing and the check after the parent's Play
    // would prove nothing.
    child->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    parent->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->isPlaying());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // Stopping does not lower the count.
    EXPECT_EQ(child->playCount(), 2);  // on awake, then with its parent
}

TEST_F(RenderStateTest, CurvesWithSmoothKeysNeverOvershoot) {
    // The heal orb's bounce: up to 1 at the middle, down to 0 at 0.8, and level after that.
    AnimationCurve bounce;
    for (auto [t, v] : {std::pair{0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.0f}, {1.0f, 0.0f}}) bounce.AddKey(t, v);
    EXPECT_FLOAT_EQ(bounce.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(bounce.Evaluate(0.8f), 0.0f);
    // The samples lie between the keys, where a smooth curve could swing past its key values. The
    // lowest key is 0 and the highest 1, so no sample may leave that range by more than rounding.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        float v = bounce.Evaluate(t);
        EXPECT_GE(v, -1e-5f) << t;
        EXPECT_LE(v, 1.0f + 1e-5f) << t;
        // Both keys from 0.8 on are 0. A curve that carried the slope of its fall through the key
        // at 0.8 would dip below zero here.
        if (t > 0.8f) {
            EXPECT_NEAR(v, 0.0f, 1e-5f) << t;
        }
    }
    EXPECT_FLOAT_EQ(bounce.Evaluate(-1.0f), 0.0f);  // held before the first key
    // A key already stands at 0.5, so this one is refused and -1 comes back in place of an index.
    EXPECT_EQ(bounce.AddKey(0.5f, 3.0f), -1);       // one key per time

    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.25f);
    // After the last key its value is held; the line is not drawn on to 2.
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 1.0f);

    // A key is a time and a value, with or without two more numbers. "linear" gives start time,
    // start value, end time and end value: from 1 at time 0 to 3 at time 2, which makes 2 at time
    // 1.
    Json d =
        Json::parse(R"({"curve": [[0, 0], [1, 2, 0, 0]], "bad": [[0]], "lin": {"linear": [0, 1, 2, 3]}})");
    FieldReader f(d, nullptr, "test");
    EXPECT_FLOAT_EQ(AnimationCurve::FromFields(f, "curve", {}).Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::FromFields(f, "lin", {}).Evaluate(1.0f), 2.0f);
    // A key without a value spoils the whole field, so the fallback curve with its two keys is
    // returned and the error names the field.
    EXPECT_EQ(AnimationCurve::FromFields(f, "bad", line).length(), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "field 'bad' is no curve"));
}

}  // namespace
