// The aim indicators: the tree each kind builds under the hero, what Show resets and grows
// with the hero's pre-charge, how the stick turns the hero and moves the aim point, how a held
// button counts the press time, Hide, and indicators that have no shape to work with.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/PlayerCtrl.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneBuilder.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/UiRegistry.h"
#include "hud/MeshFan.h"
#include "hud/RectMesh.h"
#include "skills/casting/WeaponSkillList.h"
#include "skills/runes/PointerBase.h"
#include "skills/script/ParseSkillTxt.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using skills::PointerBase;
using skills::RuneSkillData;
using Lvl = RuneSkillData::SkillLvlUp;
using PT = PointerBase::PointerType;

// The three numbers differ so that an expected value shows which field it came from: a radius of
// 12 is the range, while a radius of 4 is Speed, which also serves as a shape size.
constexpr float kDistance = 12.0f;
constexpr float kSpeed = 4.0f;
constexpr float kWidth = 0.8f;

// Common builder behind Ball, Area, Special and Appoint. Every record gets the id P1 and the same
// base numbers, so the cases differ only in type, action, performance and level-ups.
std::shared_ptr<RuneSkillData> Make(data::RuneSkillType type,
                                    std::shared_ptr<data::ActionRuneDataBase> action,
                                    std::shared_ptr<data::PerformanceRuneDataBase> perf = nullptr,
                                    std::vector<Lvl> lvls = {}) {
    auto dt = std::make_shared<RuneSkillData>(
        "P1", std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(), type,
        data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 1.0f, std::move(action), std::move(perf),
        std::make_shared<data::RuneFxData>(), nullptr, 0);
    // These are set after construction, so the indicator sees the test's constants whatever
    // numbers the action carries, such as the 10, 8, 6 and 12 in Ball.
    dt->Distance = kDistance;
    dt->Speed = kSpeed;
    dt->PointerWidth = kWidth;
    dt->SetSkillLvls(std::move(lvls));
    return dt;
}

std::shared_ptr<RuneSkillData> Ball(int flyType, int count = 1, std::vector<Lvl> lvls = {}) {
    return Make(data::RuneSkillType::Ball,
                std::make_shared<data::FlyRuneData>(1001, flyType, 10, 8, 6, 12, count),
                std::make_shared<data::FlyPerformanceRuneData>("", 1, 1, 1, 1), std::move(lvls));
}

std::shared_ptr<RuneSkillData> Area(int shape, int areaType = 1, std::vector<Lvl> lvls = {}) {
    return Make(data::RuneSkillType::Area, std::make_shared<data::AreaRune>(2001, shape, areaType, 0, 2, 6),
                std::make_shared<data::AreaPerformanceRune>(1, 0, 1), std::move(lvls));
}

// The pointer type travels as a plain int, which lets a later case pass 11, a value outside the
// range the indicators handle.
std::shared_ptr<RuneSkillData> Special(PT type, int mutiple = 0, std::vector<Lvl> lvls = {}) {
    auto action =
        std::make_shared<data::SpecialRuneData>(3001, 0, 1.0f, static_cast<int>(type), kSpeed, kDistance);
    // Mutiple is not among the constructor arguments used here, so it is set before the action is
    // handed to the record. It gives the line count of the 45-degree arrows.
    action->Mutiple = mutiple;
    return Make(data::RuneSkillType::Special, action, nullptr, std::move(lvls));
}

std::shared_ptr<RuneSkillData> Appoint() {
    return Make(data::RuneSkillType::Appoint, std::make_shared<data::AppointAction>(4001, 1));
}

// Chooses the indicator class by skill type, with balls taking the default branch. The result has
// no shape until CreatePointer runs, which lets the failure test call that itself with a null
// hero.
std::shared_ptr<PointerBase> New(const RuneSkillData& dt) {
    switch (dt.SkillType()) {
        case data::RuneSkillType::Area:
            return std::make_shared<skills::Pointer_Area>();
        case data::RuneSkillType::Special:
            return std::make_shared<skills::Pointer_Special>();
        case data::RuneSkillType::Appoint:
            return std::make_shared<skills::Pointer_Appoint>();
        default:
            return std::make_shared<skills::Pointer_Fly>();
    }
}

// Yaw in degrees folded into (-180, 180].
float Yaw(const engine::Quat& q) {
    // Euler angles may come back as 315 for a turn of -45, and 315 - 360 gives the -45 the tests
    // compare with. A yaw of exactly 180 is kept, which the first line of the ice weapon relies
    // on.
    float y = engine::EulerFromQuat(q).y;
    while (y > 180.0f) y -= 360.0f;
    return y;
}

// Sets up a scene with a turned camera and a hero whose model is a separate child. Tests create an
// indicator, Show it, drive it with OnMove or OnUpdate, and Hide it; the hero and animator are
// shared by all cases of a test, so each case must reset what it reads.
class PointerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        // The yaw makes screen directions differ from world directions, so code that ignored the
        // camera would fail. The pitch of 40 must not show up in any expected facing.
        cam->transform().SetEulerAngles(Vec3(40.0f, kCameraYaw, 0.0f));
        engine::GameObject* go = engine::GameObject::Create("hero");
        // Standing away from the origin keeps local and world positions apart, so mixing them up
        // shows in the aim checks.
        go->transform().SetPosition(Vec3(3.0f, 0.0f, -2.0f));
        hero = go->AddComponent<characters::PlayerCtrl>();
        hero->SetIsRobot(true);
        // Aiming turns this child and not the hero object, so facing is always read from the model
        // through Model().
        engine::GameObject* body = engine::GameObject::Create("Body", &go->transform());
        animator = body->AddComponent<engine::Animator>();
        hero->characterAni = body;
    }

    // Stops after creation, so the root is still inactive and the tests can look at the state
    // before Show.
    std::shared_ptr<PointerBase> Create(const std::shared_ptr<RuneSkillData>& dt) {
        auto p = New(*dt);
        p->CreatePointer(hero, *dt);
        return p;
    }
    // `frames` frames of a held button at 60 a second.
    void Hold(PointerBase& p, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The frame advances first, so that each update sees the time step of a new frame:
            // eight calls add 8/60 of a second.
            Frames(1);
            p.OnUpdate();
        }
    }
    engine::Transform& Model() { return hero->characterAni->transform(); }
    // Both lookups read the shape object itself and return null when it carries another kind of
    // mesh. The indicator must have a shape, as SmallPointer is dereferenced.
    static hud::MeshFan* Fan(const PointerBase& p) { return p.SmallPointer()->GetComponent<hud::MeshFan>(); }
    static hud::RectMesh* Rect(const PointerBase& p) {
        return p.SmallPointer()->GetComponent<hud::RectMesh>();
    }

    static constexpr float kCameraYaw = 45.0f;
    characters::PlayerCtrl* hero = nullptr;
    engine::Animator* animator = nullptr;
};

// Checks the state right after CreatePointer, before any Show; several shapes take other sizes
// once shown.
TEST_F(PointerTest, EachKindBuildsItsShapeUnderAnInactiveRootBelowTheHero) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<RuneSkillData>()> dt;
        const char* shape;  // the shape object's name
        float radius, angle;
        int segments;         // sector; segments 0: the template's 10
        float length, width;  // rectangle, when length is above 0
        float scale;
        // How often the mesh has been built by the end of creation. With 0 the fields are filled
        // in but no mesh is made yet; for triangle and square the number is not used.
        int builds;
        bool turnsWithCamera;
    };
    // A ball of several shots opens 25 degrees for each, so 3 give 75. The 15-degree and 8-degree
    // arrows open twice their step, 30 and 16. Triangle and square scale by half of Speed, 4 * 0.5
    // = 2.
    const Case cases[] = {
        {"ball line", [] { return Ball(1); }, "DynamicRect(Clone)", 0, 0, 0, kDistance, kWidth, 1, 1, false},
        {"ball curve", [] { return Ball(2); }, "DynamicRect(Clone)", 0, 0, 0, kDistance, kWidth, 1, 1, false},
        {"ball follow", [] { return Ball(3); }, "DynamicSector(Clone)", 2, 360, 100, 0, 0, 1, 1, false},
        {"ball multiple of 3", [] { return Ball(4, 3); }, "DynamicSector(Clone)", kDistance, 75, 10, 0, 0, 1,
         1, false},
        {"area circle", [] { return Area(1); }, "DynamicSector(Clone)", kDistance, 360, 100, 0, 0, 1, 1,
         true},
        {"area triangle", [] { return Area(2); }, "Triangle(Clone)", 0, 0, 0, 0, 0, kSpeed * 0.5f, 0, true},
        {"area square", [] { return Area(3); }, "Square(Clone)", 0, 0, 0, 0, 0, kSpeed * 0.5f, 0, true},
        {"area sector", [] { return Area(4); }, "DynamicSector(Clone)", kSpeed, 90, 10, 0, 0, 1, 1, true},
        {"area rectangle", [] { return Area(5); }, "DynamicRect(Clone)", 0, 0, 0, kSpeed, 0.6f, 1, 0, true},
        {"special arrow", [] { return Special(PT::Arrow); }, "DynamicRect(Clone)", 0, 0, 0, kDistance, kWidth,
         1, 1, true},
        {"special fixed arrow", [] { return Special(PT::FixedArrow); }, "DynamicRect(Clone)", 0, 0, 0,
         kDistance, kWidth, 1, 1, true},
        {"special target circle", [] { return Special(PT::TargetCircle); }, "DynamicSector(Clone)", kDistance,
         360, 100, 0, 0, 1, 0, true},
        {"special sector", [] { return Special(PT::Sector); }, "DynamicSector(Clone)", kSpeed, 45, 10, 0, 0,
         1, 0, true},
        {"special 15-degree arrows", [] { return Special(PT::MutiArrow_Angle_15); }, "DynamicSector(Clone)",
         kDistance, 30, 10, 0, 0, 1, 0, true},
        {"special 8-degree arrows", [] { return Special(PT::MutiArrow_Angle_8); }, "DynamicSector(Clone)",
         kDistance, 16, 10, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Create(c.dt());
        ASSERT_TRUE(p->IsUsable());
        engine::GameObject* root = p->PointerRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), "PointerSkill_1");
        EXPECT_EQ(root->transform().parent(), &hero->transform());
        EXPECT_FALSE(root->activeSelf());
        EXPECT_NEAR(glm::length(root->transform().localPosition() - Vec3(0, -1, 0)), 0.0f, 1e-5f);
        // Area and special roots take the camera's yaw at creation, so their frame works in screen
        // directions; ball roots stay at 0.
        EXPECT_NEAR(Yaw(root->transform().localRotation()), c.turnsWithCamera ? kCameraYaw : 0.0f, 1e-3f);
        ASSERT_NE(p->RotateRoot(), nullptr);
        EXPECT_EQ(p->RotateRoot()->name(), "RotateRoot");
        EXPECT_EQ(p->RotateRoot()->transform().parent(), &root->transform());
        engine::GameObject* shape = p->SmallPointer();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->name(), c.shape);
        EXPECT_EQ(shape->transform().parent(), &p->RotateRoot()->transform());
        EXPECT_NEAR(shape->transform().localScale().x, c.scale, 1e-5f);
        // Length marks a rectangle and radius a sector. Triangle and square have neither, so name
        // and scale are all that is checked for them.
        if (c.length > 0) {
            const hud::RectMesh* rect = Rect(*p);
            ASSERT_NE(rect, nullptr);
            EXPECT_FLOAT_EQ(rect->Length, c.length);
            EXPECT_FLOAT_EQ(rect->Width, c.width);
            EXPECT_EQ(rect->BuildCount(), c.builds);
        } else if (c.radius > 0) {
            const hud::MeshFan* fan = Fan(*p);
            ASSERT_NE(fan, nullptr);
            EXPECT_FLOAT_EQ(fan->radius, c.radius);
            EXPECT_FLOAT_EQ(fan->angleDegree, c.angle);
            EXPECT_EQ(fan->segments, c.segments);
            EXPECT_EQ(fan->BuildCount(), c.builds);
            // Built holds the values of the last build, so it is compared only if there was one;
            // this shows that the mesh, and not just the field, has the angle.
            if (c.builds) {
                EXPECT_FLOAT_EQ(fan->Built().angleDegree, c.angle);
            }
        }
    }
}

TEST_F(PointerTest, TheAppointCircleLiesFlatUnderTheRootScaledByTheRange) {
    auto p = Create(Appoint());
    ASSERT_TRUE(p->IsUsable());
    engine::GameObject* circle = p->Circle();
    ASSERT_NE(circle, nullptr);
    // Unlike the other shapes, the circle hangs directly under the root and not under RotateRoot.
    EXPECT_EQ(circle->transform().parent(), &p->PointerRoot()->transform());
    EXPECT_TRUE(circle->activeSelf());
    // With the range of 12 this is a scale of 12 * 0.392 = 4.704.
    EXPECT_NEAR(circle->transform().localScale().x, kDistance * 0.392f, 1e-5f);
    EXPECT_NEAR(circle->transform().localEulerAngles().x, 90.0f, 1e-3f);
    p->ActiveSprite(false);
    // The sprite part is found by its type name among all components, and it is the component that
    // must be disabled.
    for (engine::Component* part : circle->GetComponents<engine::Component>())
        if (part->TypeName() == "SpriteRenderer") {
            EXPECT_FALSE(part->enabled());
        }
}

TEST_F(PointerTest, TheFortyFiveDegreeArrowsFanOutAroundTheAim) {
    struct Case {
        int mutiple;
        std::vector<float> yaws;
    };
    // The yaws fit (i - n / 2) * 45 with whole division. For 3 lines i - 1 runs from -1 to 1, for
    // 4 lines i - 2 runs from -2 to 1, so an even count leans to the left.
    for (const Case& c : {Case{3, {-45, 0, 45}}, Case{4, {-90, -45, 0, 45}}, Case{1, {0}}}) {
        SCOPED_TRACE("Mutiple " + std::to_string(c.mutiple));
        auto p = Create(Special(PT::MutiArrow_Angle_45, c.mutiple));
        // Lines belongs to the special indicator only, hence the cast from the base pointer.
        auto* special = dynamic_cast<skills::Pointer_Special*>(p.get());
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(p->SmallPointer()->name(), "Group");
        ASSERT_EQ(special->Lines().size(), c.yaws.size());
        for (size_t i = 0; i < c.yaws.size(); ++i) {
            engine::GameObject* line = special->Lines()[i].Get();
            EXPECT_EQ(line->transform().parent(), &p->SmallPointer()->transform());
            EXPECT_NEAR(Yaw(line->transform().localRotation()), c.yaws[i], 1e-3f) << "line " << i;
            const auto* rect = line->GetComponent<hud::RectMesh>();
            // Comparing the built values and not the fields proves that each line's mesh was made
            // with the full range and width.
            EXPECT_FLOAT_EQ(rect->Built().Length, kDistance);
            EXPECT_FLOAT_EQ(rect->Built().Width, kWidth);
        }
    }
}

TEST_F(PointerTest, TheIceWeaponShowsEightLinesThatGrowWithTheHerosLevel) {
    // The weapon list is initialised before the lookup by id, which otherwise has no record to
    // depend on.
    skills::WeaponSkillList().Init();
    const auto dt = skills::ParseSkillTxt::Instance().GetRuneSkillData("30000005");
    ASSERT_NE(dt, nullptr);
    auto p = Create(dt);
    auto* special = dynamic_cast<skills::Pointer_Special*>(p.get());
    ASSERT_NE(special, nullptr);
    ASSERT_EQ(special->Lines().size(), 8u);
    for (int level : {1, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Each level above the first is worth 1.25 seconds of pre-charge, so level 1 gives 0 and
        // level 3 gives 2.5.
        hero->InitPressTime = static_cast<float>(level - 1) * 1.25f;
        p->Show();
        const float t = hero->InitPressTime;
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* line = special->Lines()[static_cast<size_t>(i)].Get();
            EXPECT_NEAR(Yaw(line->transform().localRotation()), (i == 0 ? 180.0f : (i - 4) * 45.0f), 1e-3f);
            const auto& built = line->GetComponent<hud::RectMesh>()->Built();
            // Length grows by a fifth of the range per second: at 2.5 seconds the factor is 1 +
            // 0.5 = 1.5. The width in the mesh stays the same.
            EXPECT_FLOAT_EQ(built.Length, (1.0f + 0.2f * t) * dt->Distance) << "line " << i;
            EXPECT_FLOAT_EQ(built.Width, dt->PointerWidth) << "line " << i;
        }
        // The group as a whole also scales, by 1.25 at level 3, so the lines on screen grow
        // further than their built length says.
        EXPECT_NEAR(p->SmallPointer()->transform().localScale().x, 1.0f + 0.1f * t, 1e-5f);
        p->Hide();
    }
}

TEST_F(PointerTest, ShowResetsOrGrowsTheShapeByTheHerosPreCharge) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<RuneSkillData>()> dt;
        float init;
        float length, width;  // a line, when length is above 0
        float radius, angle;  // else a sector
        float scale;
    };
    // At 2.5 seconds Distance gives 1 + 0.2 * 2.5 = 1.5, Size gives 1 + 0.3 * 2.5 = 1.75 and Size2
    // gives 1 + 0.2 * 2.5 = 1.5, the factors in the rows below.
    const float t = 2.5f;  // a level-3 hero
    // The fan of 3 widens to 75 + 25 * 2.5 = 137.5 degrees, but falls back to 75 at a pre-charge
    // of 5. The special sector is made with radius 4 and 45 degrees; Show turns it into 12 and 90
    // without pre-charge, and leaves it alone with 2.5 seconds and Size.
    const Case cases[] = {
        {"line, distance, level 3", [] { return Ball(1, 1, {Lvl::Distance}); }, t, 1.5f * kDistance, kWidth,
         0, 0, 1},
        {"line, size, level 3", [] { return Ball(1, 1, {Lvl::Size}); }, t, kDistance, 1.75f * kWidth, 0, 0,
         1},
        {"line, distance, level 1", [] { return Ball(1, 1, {Lvl::Distance}); }, 0, kDistance, kWidth, 0, 0,
         1},
        {"fan of 3, action count, level 3", [] { return Ball(4, 3, {Lvl::ActionCount}); }, t, 0, 0, kDistance,
         75 + 25 * t, 1},
        {"fan of 3, action count, past 4 s", [] { return Ball(4, 3, {Lvl::ActionCount}); }, 5, 0, 0,
         kDistance, 75, 1},
        {"ball circle, distance", [] { return Ball(5, 1, {Lvl::Distance}); }, t, 0, 0, 1.5f * kDistance, 360,
         1},
        {"ball circle, level 1", [] { return Ball(5); }, 0, 0, 0, kDistance, 360, 1},
        {"special arrow, size", [] { return Special(PT::Arrow, 0, {Lvl::Size}); }, t, kDistance,
         1.75f * kWidth, 0, 0, 1},
        {"special sector, size: Show keeps scale 1", [] { return Special(PT::Sector, 0, {Lvl::Size}); }, t, 0,
         0, kSpeed, 45, 1},
        {"special sector, level 1", [] { return Special(PT::Sector); }, 0, 0, 0, kDistance, 90, 1},
        {"special self circle, size2", [] { return Special(PT::SelfCircle, 0, {Lvl::Size2}); }, t, 0, 0,
         kDistance, 360, 1.5f},
        {"special 8-degree arrows, count never widens at show",
         [] {
             // Only Distance has an effect here: the radius becomes 1.5 * 12 = 18, while the angle
             // stays at 16 despite the count level-up.
             return Special(PT::MutiArrow_Angle_8, 0, {Lvl::PerfCount, Lvl::Distance});
         },
         t, 0, 0, 1.5f * kDistance, 16, 1},
        {"special target circle takes the small size", [] { return Special(PT::TargetCircle); }, t, 0, 0,
         kSpeed, 360, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pre-charge has to be on the hero before Show, which reads it to size the shape.
        hero->InitPressTime = c.init;
        auto p = Create(c.dt());
        p->Show();
        EXPECT_TRUE(p->IsShown());
        EXPECT_TRUE(hero->UsingSkill);
        EXPECT_EQ(p->State(), PointerBase::PointerState::Start);
        if (c.length > 0) {
            EXPECT_FLOAT_EQ(Rect(*p)->Length, c.length);
            EXPECT_FLOAT_EQ(Rect(*p)->Width, c.width);
        } else {
            EXPECT_FLOAT_EQ(Fan(*p)->radius, c.radius);
            EXPECT_FLOAT_EQ(Fan(*p)->angleDegree, c.angle);
        }
        EXPECT_NEAR(p->SmallPointer()->transform().localScale().x, c.scale, 1e-5f);
        // The hero is shared, so hiding clears UsingSkill and the next case's check proves that
        // its own Show set it.
        p->Hide();
    }
}

TEST_F(PointerTest, HoldingCountsThePressTimeStartsThePoseOnceAndHideEndsIt) {
    // Both rounds expect the pose at the same moment, which shows that its 0.15 second threshold
    // counts from Show and not from the hero's PressTime, already 2.5 in the second round.
    for (float init : {0.0f, 2.5f}) {
        SCOPED_TRACE("pre-charge " + std::to_string(init));
        animator->SetInteger("SkillNum", 0);
        animator->ResetTrigger("Attack");
        // The trigger count runs on across both rounds, so the test compares with the value before
        // holding.
        const int attacksBefore = animator->TriggerCount("Attack");
        hero->InitPressTime = init;
        hero->PressTime = init;
        auto p = Create(Ball(1));
        p->OnUpdate();  // not shown yet: nothing counts
        EXPECT_FLOAT_EQ(hero->PressTime, init);
        p->Show();
        Hold(*p, 8);  // 0.133 s
        EXPECT_NEAR(hero->PressTime, init + 8.0f / 60.0f, 1e-4f);
        EXPECT_EQ(animator->GetInteger("SkillNum"), 0);
        Hold(*p, 2);  // 0.167 s: past 0.15
        EXPECT_EQ(animator->GetInteger("SkillNum"), 6);
        EXPECT_EQ(animator->TriggerCount("Attack"), attacksBefore + 1);
        Hold(*p, 360);  // six seconds in all
        // The 370 frames last about 6.17 seconds, yet PressTime stops at 5.35 from either starting
        // value, and the effective time stops at 5.
        EXPECT_FLOAT_EQ(hero->PressTime, 5.35f);
        EXPECT_FLOAT_EQ(hero->TrullyPressTime(), 5.0f);
        EXPECT_EQ(animator->TriggerCount("Attack"), attacksBefore + 1);
        // Hide ends the pose, the flag and the display but does not clear PressTime, so the charge
        // can still be read after release.
        p->Hide();
        EXPECT_EQ(animator->GetInteger("SkillNum"), 0);
        EXPECT_FALSE(hero->UsingSkill);
        EXPECT_FALSE(p->IsShown());
        EXPECT_FALSE(p->PointerRoot()->activeSelf());
        EXPECT_EQ(p->State(), PointerBase::PointerState::End);
        Hold(*p, 5);  // hidden: the count stops
        EXPECT_FLOAT_EQ(hero->PressTime, 5.35f);
    }
}

TEST_F(PointerTest, TheStickTurnsTheHeroInScreenDirectionsAndMovesTheAimPoint) {
    // Stick right: the model faces 90 degrees plus the camera's yaw.
    auto line = Create(Ball(1));
    line->OnMove(Vec2(1, 0));  // not shown: ignored
    EXPECT_NEAR(Yaw(Model().rotation()), 0.0f, 1e-3f);
    line->Show();
    line->OnMove(Vec2(1, 0));
    EXPECT_EQ(line->State(), PointerBase::PointerState::Moving);
    EXPECT_NEAR(Yaw(Model().rotation()), 90.0f + kCameraYaw, 1e-3f);
    // The frame's world rotation is compared, as it must agree with the model: 90 + 45 = 135
    // degrees.
    EXPECT_NEAR(Yaw(line->RotateRoot()->transform().rotation()), 90.0f + kCameraYaw, 1e-3f);
    // Hidden so that the first indicator no longer reacts while the next one uses the same hero.
    line->Hide();

    // A target circle: the frame turns 30 % of the way to the stick and the aim point moves
    // 90 % of the way to the stick times the range, in the camera-turned root.
    auto circle = Create(Special(PT::TargetCircle));
    circle->Show();
    circle->OnMove(Vec2(0, 1));
    engine::Transform& frame = circle->RotateRoot()->transform();
    // The first move covers 90 % of the way from 0 to 12, which is 10.8.
    EXPECT_NEAR(glm::length(frame.localPosition() - Vec3(0, 0, 0.9f * kDistance)), 0.0f, 1e-4f);
    circle->OnMove(Vec2(0, 1));
    // The second move covers 90 % of what is left: 10.8 + 0.9 * 1.2 = 11.88. The point nears the
    // range without a jump, and repeated calls with the same stick still move it.
    EXPECT_NEAR(frame.localPosition().z, 0.99f * kDistance, 1e-4f);
    circle->OnMove(Vec2(1, 0));
    EXPECT_NEAR(Yaw(frame.localRotation()), 27.0f, 0.5f);  // 30 % of 90, along the arc
    const Vec3 aim = circle->SmallPointer()->transform().position() - hero->transform().position();
    // The shape sits at the frame's origin, so the frame's own turn does not matter. Its local
    // position is rotated by the root's camera yaw and lowered by the root's offset of 1.
    const Vec3 expected =
        engine::QuatFromEuler(Vec3(0, kCameraYaw, 0)) * frame.localPosition() + Vec3(0, -1, 0);
    EXPECT_NEAR(glm::length(aim - expected), 0.0f, 1e-4f);

    // Appointed skills leave the hero's facing alone.
    Model().SetRotation(engine::kQuatIdentity);
    auto appoint = Create(Appoint());
    appoint->Show();
    appoint->OnMove(Vec2(1, 0));
    EXPECT_NEAR(Yaw(Model().rotation()), 0.0f, 1e-3f);
}

TEST_F(PointerTest, OnlyTriangleAndSquareTakeTheirTargetedFrameBackAtShow) {
    struct Case {
        int shape;
        bool back;
    };
    // Shape 1 is the circle, 2 the triangle and 3 the square. One move puts the frame at 10.8;
    // after hiding and showing again the circle is still there, while the other two start from 0.
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE("shape " + std::to_string(c.shape));
        auto p = Create(Area(c.shape, static_cast<int>(data::AreaType::TargetArea)));
        p->Show();
        p->OnMove(Vec2(0, 1));
        p->Hide();
        // The second Show is the one under test, because on the first the frame has not moved yet.
        p->Show();
        const float z = p->RotateRoot()->transform().localPosition().z;
        EXPECT_NEAR(z, c.back ? 0.0f : 0.9f * kDistance, 1e-4f);
    }
}

TEST_F(PointerTest, TheTintFollowsTheEffectiveCharge) {
    auto p = Create(Ball(1));
    p->Show();
    struct Case {
        float press;
        engine::Color color;
    };
    // No charge gives the grey end and a full press of 5.35, which counts as 5 seconds, the yellow
    // end. Both have the same alpha.
    for (const Case& c : {Case{0.0f, engine::Color(207 / 255.0f, 206 / 255.0f, 220 / 255.0f, 0.59f)},
                          Case{5.35f, engine::Color(1.0f, 227 / 255.0f, 0.0f, 0.59f)}}) {
        // PressTime is written directly and only UpdateLogic runs, so no frame time is added and
        // the tint matches exactly this value.
        hero->PressTime = c.press;
        p->UpdateLogic();
        const engine::Color& got = Rect(*p)->LastColor();
        EXPECT_NEAR(got.r, c.color.r, 1e-4f) << c.press;
        EXPECT_NEAR(got.g, c.color.g, 1e-4f) << c.press;
        EXPECT_NEAR(got.b, c.color.b, 1e-4f) << c.press;
        EXPECT_NEAR(got.a, c.color.a, 1e-4f) << c.press;
    }
}

TEST_F(PointerTest, AimingByItselfFacesTheTargetOrPlacesTheAimPointOnIt) {
    engine::GameObject* enemy = engine::GameObject::Create("enemy");
    // At 30 units away the target lies outside the range of 12, and its height of 2 shows whether
    // the aim point copies it.
    enemy->transform().SetPosition(hero->transform().position() + Vec3(30.0f, 2.0f, 0.0f));  // beyond range
    // Direction kinds turn the frame and the model toward the target.
    for (const auto& dt : {Ball(1), Area(4), Special(PT::MutiArrow_Angle_45, 3)}) {
        Model().SetRotation(engine::kQuatIdentity);
        auto p = Create(dt);
        p->AutoAim(&enemy->transform());
        // The target lies along world x, which is yaw 90. The camera's 45 degrees are not added,
        // unlike with the stick.
        EXPECT_NEAR(Yaw(Model().rotation()), 90.0f, 1e-3f);
        // Area and special roots are already turned by 45, so only the world rotation can be
        // compared across the three kinds.
        EXPECT_NEAR(Yaw(p->RotateRoot()->transform().rotation()), 90.0f, 1e-3f);
    }
    // Placed kinds put the aim point on the target, at most the range away, just above ground.
    for (const auto& dt : {Area(2), Special(PT::TargetCircle)}) {
        Model().SetRotation(engine::kQuatIdentity);
        auto p = Create(dt);
        p->AutoAim(&enemy->transform());
        const Vec3 aim = p->SmallPointer()->transform().position();
        // The 30 units are cut to 12 along the same direction, and the height is the hero's plus
        // 0.07, not the target's 2.
        EXPECT_NEAR(glm::length(aim - (hero->transform().position() + Vec3(kDistance, 0.07f, 0.0f))), 0.0f,
                    1e-4f);
        EXPECT_NEAR(Yaw(Model().rotation()), 90.0f, 1e-3f);
    }
    // The rest never aim by themselves.
    Model().SetRotation(engine::kQuatIdentity);
    auto follow = Create(Ball(3));
    follow->AutoAim(&enemy->transform());
    EXPECT_NEAR(Yaw(Model().rotation()), 0.0f, 1e-3f);
}

// Indicators that could not make their shape stay inert: no call turns the hero, counts the
// press, touches the animator or the hero's flags, and none fails.
TEST_F(PointerTest, AnIndicatorWithoutItsShapeOrTemplateDoesNothingOnEveryCall) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<RuneSkillData>()> dt;
        // Both flags default to true, so a row that lists only a name and a record tests a bad
        // shape with hero and templates present.
        bool withHero = true;
        bool templates = true;
    };
    // Three groups: records whose type has no shape, a missing hero, and missing templates. The
    // rows of the last group use records that work elsewhere, so only the template can be the
    // cause.
    const Case cases[] = {
        {"ball path with no shape", [] { return Ball(7); }},
        {"area shape out of range", [] { return Area(9); }},
        {"special fixed square", [] { return Special(PT::FixedSquare); }},
        {"special pointer type out of range", [] { return Special(static_cast<PT>(11)); }},
        {"appoint type out of range",
         [] { return Make(data::RuneSkillType::Appoint, std::make_shared<data::AppointAction>(4001, 2)); }},
        {"no local hero", [] { return Ball(1); }, false},
        {"missing line template", [] { return Ball(1); }, true, false},
        {"missing sector template", [] { return Special(PT::MutiArrow_Angle_8); }, true, false},
        {"missing templates of the arrow group", [] { return Special(PT::MutiArrow_Angle_45, 3); }, true,
         false},
        {"missing circle template", [] { return Appoint(); }, true, false},
    };
    // Declared outside the loop so that the empty folder lasts through all cases that use it as
    // the asset root.
    testsupport::TempDir empty;
    engine::GameObject* enemy = engine::GameObject::Create("enemy");
    enemy->transform().SetPosition(Vec3(10, 0, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.templates) {
            engine::Assets::SetRoot(empty.path());
            // Without this, templates loaded by an earlier case could still be served from the
            // cache and the indicator would get its shape.
            engine::Resources::ClearCaches();
        }
        // The starting values are chosen to show a change: a press time of 0.5 would grow if
        // counted, and SkillNum 2 would become 0 or 6 if the pose code ran.
        hero->PressTime = 0.5f;
        hero->InitPressTime = 0.0f;
        hero->UsingSkill = false;
        animator->SetInteger("SkillNum", 2);
        const auto dt = c.dt();
        auto p = New(*dt);
        p->CreatePointer(c.withHero ? hero : nullptr, *dt);
        // The id is stored even if creation stops early, also with a null hero.
        EXPECT_EQ(p->SkillId, "P1");
        EXPECT_FALSE(p->IsUsable());
        EXPECT_EQ(p->SmallPointer(), nullptr);
        // Show comes first so that the calls after it meet an indicator that was asked to appear
        // and stayed hidden.
        p->Show();
        p->SetCancel(false);
        p->OnMove(Vec2(1, 0));
        Frames(1);
        p->OnUpdate();
        p->UpdateLogic();
        p->UpdateRectMesh(3.0f);
        p->UpdateSectorMesh(3.0f, true);
        p->AutoAim(&enemy->transform());
        p->ActiveSprite(false);
        EXPECT_FALSE(p->IsShown());
        EXPECT_FALSE(hero->UsingSkill);
        EXPECT_FLOAT_EQ(hero->PressTime, 0.5f);
        EXPECT_NEAR(Yaw(Model().rotation()), 0.0f, 1e-3f);
        p->Hide();
        // Hiding a working indicator sets SkillNum to 0; here it must stay 2, as this indicator
        // never started a pose.
        EXPECT_EQ(animator->GetInteger("SkillNum"), 2);
        EXPECT_FALSE(hero->UsingSkill);
        // The real assets are put back after each case. The loop uses only expectations that
        // continue on failure, so a failed check does not skip this step and leave later loads
        // with the empty folder.
        engine::Assets::SetRoot(testsupport::SourceDir() / "assets");
        engine::Resources::ClearCaches();
    }
}

}  // namespace
