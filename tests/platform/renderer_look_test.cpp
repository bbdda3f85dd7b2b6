// The renderer draws what a thing is (the look its template gave it), whatever it is called.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "platform/art/art_library.h"
#include "platform/renderer.h"
#include "scenes/battle_field.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace {

using platform::Nation;
using platform::UnitClass;

// Every test gets its own surface, renderer and runtime with a freshly loaded battle scene, so
// objects made or renamed in one test never reach another.
class RendererLookTest : public ::testing::Test {
  protected:
    // Each step rests on the one before: the SDL renderer draws into the surface, and the platform
    // renderer is built on the SDL renderer. A failed ASSERT leaves SetUp early and skips the test
    // body, but TearDown still runs, so the later pointers may be null there.
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<platform::Renderer>(sdl, art);
        runtime.RegisterScene("Battle", [](engine::Scene& s) { game::BuildBattleField(s, 15); });
        runtime.LoadScene("Battle");
    }
    void TearDown() override {
        // The platform renderer was built on sdl, so it has to go first. Left to the member's
        // destructor it would go after TearDown, when sdl is already destroyed.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    // Gives the address of the picture the renderer would choose, without drawing it. The tests
    // compare that address with entries of art, so no pixels need to be read. An object without a
    // sprite is asked about with an empty key.
    const platform::Image* Drawn(engine::GameObject& o) {
        auto* sprite = o.GetComponent<engine::SpriteRenderer>();
        return renderer->PictureOf(o, sprite ? sprite->picture : std::string());
    }

    // The renderer is built on this same library, which is what makes comparing addresses work: a
    // second library would hold equal pictures at other addresses.
    const platform::ArtLibrary art = platform::ArtLibrary::Build();
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<platform::Renderer> renderer;
    engine::Runtime runtime;
    // Needs runtime already built, so it must stay declared after it. Members are destroyed in
    // reverse, so the scope also ends before its world does.
    engine::World::Scope runtimeScope{runtime.GetWorld()};
};

TEST_F(RendererLookTest, SoldiersAreDrawnByTheirLookNotTheirNames) {
    // The first three fields and the class go into CreateSoldier; nation and unitClass are what
    // the drawn picture must show.
    struct Case {
        game::SoldierClassEnum soldierClass;
        game::UnitOwner owner;
        game::FreePlaySide look;
        Nation nation;
        UnitClass unitClass;
    };
    // The first two cases share a nation but not an owner, the first and third share an owner but
    // not a nation. So the expected nation can follow only from the look.
    for (const Case& c : {
             Case{game::SoldierClassEnum::Machinegunner, game::UnitOwner::Computer,
                  game::FreePlaySide::British, Nation::British, UnitClass::Machinegunner},
             // The player's units are tagged German whatever nation the player chose to look.
             Case{game::SoldierClassEnum::Officer, game::UnitOwner::Player,
                  game::FreePlaySide::British, Nation::British, UnitClass::Officer},
             Case{game::SoldierClassEnum::Grenadier, game::UnitOwner::Computer,
                  game::FreePlaySide::Germans, Nation::German, UnitClass::Grenadier},
         }) {
        game::Soldier& soldier = game::CreateSoldier(Scene(), c.soldierClass, c.owner, c.look,
                                                     {0, game::kTrenchHeight, 0});
        runtime.Step();
        // A name that would tell another story is not read.
        soldier.Owner().SetName("French Cavalry");
        const engine::Animator& anim = *soldier.Owner().GetComponent<engine::Animator>();
        // The frame is worked out from the animator just as it stands. No step may come between
        // here and Drawn, or the animation could move on to another frame.
        const platform::Pose pose = platform::PoseOfState(anim.CurrentStateName());
        const int frame = platform::PoseFrame(pose, anim.NormalizedTime(), anim.TimeInState());
        EXPECT_EQ(Drawn(soldier.Owner()), &art.SoldierFrame(c.nation, c.unitClass, pose, frame))
            << static_cast<int>(c.soldierClass);
    }
}

TEST_F(RendererLookTest, ATankIsDrawnByItsControllersNationAndAWreckOnceDead) {
    game::Tank& tank = game::CreateTank(Scene(), game::UnitOwner::Computer,
                                        game::FreePlaySide::British, {0, game::kTrenchHeight, 0});
    runtime.Step();
    auto* sprite = tank.Owner().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // The sprite's own picture key says German: the look of the controller decides.
    sprite->picture = "Tank/German/Track0";
    // Checked for null first, so that no picture at all cannot pass as equal to a lookup that
    // found nothing.
    const platform::Image* drawn = Drawn(tank.Owner());
    ASSERT_NE(drawn, nullptr);
    // Any of the three track frames will do: the test is about the nation, not about how far the
    // animation has run after one step.
    EXPECT_TRUE(drawn == art.Find("Tank/British/Track0") ||
                drawn == art.Find("Tank/British/Track1") ||
                drawn == art.Find("Tank/British/Track2"));
    // The tank is not damaged here; setting the animator's flag is enough, and the step gives the
    // animator its chance to act on it before the picture is asked for.
    tank.Owner().GetComponent<engine::Animator>()->SetBool("IsDead", true);
    runtime.Step();
    EXPECT_EQ(Drawn(tank.Owner()), art.Find("Tank/British/Wreck"));
}

TEST_F(RendererLookTest, OnlyATrenchsLookDrawsTheParapetOverTheSoldiers) {
    engine::Camera camera;
    platform::FitCamera(camera, 320, 180);
    camera.position.x = 0;
    // Draws the whole scene anew and gives the number of sprites in that draw. The counts below
    // are compared with each other, so the camera must not move between calls.
    const auto spritesDrawn = [&] {
        renderer->DrawScene(Scene(), camera);
        return renderer->SpritesDrawn();
    };
    // The battlefield alone already draws some sprites, so everything after is measured against
    // this number.
    const int empty = spritesDrawn();
    // The trench's picture on a plain sprite is one picture, with no parapet in front.
    engine::GameObject& picture = Scene().CreateObject("trench");
    picture.SetPosition({0, game::kTrenchHeight, 0});
    picture.AddComponent<engine::SpriteRenderer>("trench", 5);
    EXPECT_EQ(Drawn(picture), art.Find("TrenchBack"));
    EXPECT_EQ(spritesDrawn(), empty + 1);
    Scene().Destroy(picture);
    // The step lets the destroyed object leave the scene before the next count, which must be back
    // at the starting number.
    runtime.Step();
    EXPECT_EQ(spritesDrawn(), empty);
    game::CreateTrenches(Scene(), {0});
    runtime.Step();
    const int withTrench = spritesDrawn();
    int parts = 0;
    // Just one object carries the trench look, so the second sprite counted below does not come
    // from another object with that look.
    for (engine::GameObject* o : Scene().Objects()) {
        if (auto* s = o->GetComponent<engine::SpriteRenderer>();
            s && game::KindOf(s->look) == game::LookKind::Trench)
            ++parts;
    }
    EXPECT_EQ(parts, 1);
    EXPECT_GE(withTrench, empty + 2) << "a trench draws its back and its parapet";
}

}  // namespace
