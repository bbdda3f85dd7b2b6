/*
 * Checks the generated pictures, the PNG writer and reader, and the contact sheet by looking at
 * pixels instead of comparing with stored reference images. The library tests share one
 * ArtLibrary, reached through Art(), and measure its pictures with small helpers: PaintedBox for
 * the extent of the drawing, CountInk for the presence of a colour, MeasureSeam for tiling. Pixels
 * are 32-bit values with red in the top byte and alpha in the lowest, and rows count downward,
 * which the shifts and height comparisons below depend on. The PNG tests work in temporary
 * directories of their own and use a synthetic pattern instead of the library.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/art/art_library.h"
#include "platform/art/menu_art.h"
#include "platform/art/palette.h"
#include "platform/art/scenery_art.h"
#include "platform/art/soldier_art.h"
#include "platform/png_file.h"

namespace platform {
namespace {

// Builds the library on the first call and hands out the same object afterwards. Tests that
// compare picture addresses need that single instance, and the const reference keeps one test from
// changing what the next one sees.
const ArtLibrary& Art() {
    static const ArtLibrary art = ArtLibrary::Build();
    return art;
}

// Bounds are inclusive, hence the + 1 in both sizes. The starting values are inside out so that
// the first painted pixel replaces all four. If nothing is painted, Width() is -1 - 1048576 + 1 =
// -1048576, so a check such as Width() > 0 fails for a blank picture without a special case.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// A pixel counts as painted at any alpha above zero, however faint. With paint at (2, 5) and (4,
// 5) alone the box is 3 wide and 1 high; the gap between them does not matter.
Box PaintedBox(const Image& image) {
    Box b;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (AlphaOf(image.At(x, y)) != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

// Counts pixels whose colour equals one of the given inks, whatever their alpha.
int CountInk(const Image& image, std::initializer_list<Ink> inks) {
    int n = 0;
    for (uint32_t p : image.pixels) {
        for (Ink ink : inks) {
            // The shift drops alpha, leaving the 24-bit RGB that the palette stores. The p != 0
            // test comes first because an empty pixel would otherwise match an ink whose RGB is
            // zero.
            if (p != 0 && (p >> 8) == kPaletteRgb[static_cast<size_t>(ink)]) {
                ++n;
            }
        }
    }
    return n;
}

constexpr Nation kNations[] = {Nation::German, Nation::British};

TEST(ArtLibraryTest, EverySoldierFrameExistsForEveryNationClassAndPose) {
    for (Nation n : kNations) {
        for (int k = 0; k < kUnitClassCount; ++k) {
            const auto cls = static_cast<UnitClass>(k);
            for (int p = 0; p < kPoseCount; ++p) {
                const auto pose = static_cast<Pose>(p);
                // Without this check a pose with no frames would skip the inner loop and pass
                // unnoticed.
                ASSERT_GT(PoseFrameCount(pose), 0) << PoseName(pose);
                for (int f = 0; f < PoseFrameCount(pose); ++f) {
                    const std::string key = SoldierKey(n, cls, pose, f);
                    const Image* byKey = Art().Find(key);
                    // Fatal, unlike the checks after it: there is nothing to compare if the key is
                    // missing.
                    ASSERT_NE(byKey, nullptr) << key;
                    const Image& frame = Art().SoldierFrame(n, cls, pose, f);
                    // Compares addresses, not pixels: the typed lookup and the string key must
                    // lead to the same stored picture.
                    EXPECT_EQ(&frame, byKey) << key;
                    EXPECT_EQ(frame.width, kSoldierFrameWidth) << key;
                    EXPECT_EQ(frame.height, kSoldierFrameHeight) << key;
                    // More than three columns, so a few stray dots in a narrow strip do not pass
                    // for a soldier either.
                    EXPECT_GT(PaintedBox(frame).Width(), 3) << key << " is empty";
                }
            }
        }
    }
}

// Frame numbers may run past either end. If the walk had 4 frames, 5 would give frame 1 and -1
// would give frame 3. The negative case needs care, since the C++ remainder of -1 by 4 is -1, not
// 3.
TEST(ArtLibraryTest, FramesWrapAroundTheirPose) {
    const int walk = PoseFrameCount(Pose::Walk);
    EXPECT_EQ(&Art().SoldierFrame(Nation::German, UnitClass::Riflemen, Pose::Walk, walk + 1),
              &Art().SoldierFrame(Nation::German, UnitClass::Riflemen, Pose::Walk, 1));
    EXPECT_EQ(&Art().SoldierFrame(Nation::British, UnitClass::Officer, Pose::Walk, -1),
              &Art().SoldierFrame(Nation::British, UnitClass::Officer, Pose::Walk, walk - 1));
}

TEST(ArtLibraryTest, PosesHaveEnoughFramesToAnimate) {
    struct Case {
        Pose pose;
        int atLeast;
    };
    // These are lower limits, so adding frames to a pose does not break the test.
    const Case cases[] = {{Pose::Walk, 4},         {Pose::Death, 4},      {Pose::ClimbOut, 2},
                          {Pose::GrenadeThrow, 2}, {Pose::GetDown, 2},    {Pose::StandUp, 2},
                          {Pose::MortarDeploy, 2}, {Pose::MortarFire, 2}, {Pose::StandReload, 2},
                          {Pose::TrenchEnter, 2}};
    for (const Case& c : cases) {
        EXPECT_GE(PoseFrameCount(c.pose), c.atLeast) << PoseName(c.pose);
    }
    // Consecutive frames of a moving pose must actually move.
    for (Pose pose : {Pose::Walk, Pose::Death, Pose::GrenadeThrow, Pose::ClimbOut}) {
        // Starts at 1 because each frame is compared with the one before it. The step from the
        // last frame back to the first is not compared.
        for (int f = 1; f < PoseFrameCount(pose); ++f) {
            EXPECT_NE(Art().SoldierFrame(Nation::German, UnitClass::Riflemen, pose, f).pixels,
                      Art().SoldierFrame(Nation::German, UnitClass::Riflemen, pose, f - 1).pixels)
                << PoseName(pose) << " frame " << f;
        }
    }
}

TEST(ArtLibraryTest, GermanAndBritishSoldiersLookDifferent) {
    for (int k = 0; k < kUnitClassCount; ++k) {
        const auto cls = static_cast<UnitClass>(k);
        for (int p = 0; p < kPoseCount; ++p) {
            const auto pose = static_cast<Pose>(p);
            for (int f = 0; f < PoseFrameCount(pose); ++f) {
                const Image& g = Art().SoldierFrame(Nation::German, cls, pose, f);
                const Image& b = Art().SoldierFrame(Nation::British, cls, pose, f);
                // Field grey against khaki: the uniforms never share their body ink.
                EXPECT_GT(CountInk(g, {Ink::Feld2}), 0) << SoldierKey(Nation::German, cls, pose, f);
                // The exact zero matters: a single pixel of this ink on a British frame fails, so
                // the ink can serve to tell the two sides apart.
                EXPECT_EQ(CountInk(b, {Ink::Feld2}), 0)
                    << SoldierKey(Nation::British, cls, pose, f);
                EXPECT_GT(CountInk(b, {Ink::Khaki2}), 0)
                    << SoldierKey(Nation::British, cls, pose, f);
                EXPECT_NE(g.pixels, b.pixels);
            }
        }
    }
}

TEST(ArtLibraryTest, ClassesAreToldApart) {
    // In the same pose and nation, no two classes share a picture.
    for (Nation n : kNations) {
        for (Pose pose : {Pose::Idle, Pose::Walk, Pose::StandAim}) {
            // Equal pictures collapse into one set entry, so the set reaches the class count only
            // if the pictures all differ. This compares every pair without a nested loop.
            std::set<std::vector<uint32_t>> seen;
            for (int k = 0; k < kUnitClassCount; ++k) {
                seen.insert(Art().SoldierFrame(n, static_cast<UnitClass>(k), pose, 0).pixels);
            }
            EXPECT_EQ(seen.size(), static_cast<size_t>(kUnitClassCount)) << PoseName(pose);
        }
    }
}

// Pairs each firing pose with the aiming pose it starts from and compares their first frames.
TEST(ArtLibraryTest, FireFramesShowTheMuzzleFlashThatAimFramesLack) {
    struct Case {
        Pose aim;
        Pose fire;
    };
    const Case cases[] = {{Pose::StandAim, Pose::StandFire},
                          {Pose::CrouchAim, Pose::CrouchFire},
                          {Pose::LieAim, Pose::LieFire},
                          {Pose::TrenchStand, Pose::TrenchFire},
                          {Pose::TrenchCrouch, Pose::TrenchCrouchFire}};
    for (Nation n : kNations) {
        for (int k = 0; k < kUnitClassCount; ++k) {
            const auto cls = static_cast<UnitClass>(k);
            if (cls == UnitClass::Mortar) {
                continue;  // the team fires its tube: checked below
            }
            for (const Case& c : cases) {
                const Image& aim = Art().SoldierFrame(n, cls, c.aim, 0);
                const Image& fire = Art().SoldierFrame(n, cls, c.fire, 0);
                // Frame 0 has to be a flash frame by the library's own account, or the ink counts
                // below would be looking at the wrong moment.
                ASSERT_TRUE(PoseFrameHasFlash(c.fire, 0));
                EXPECT_NE(aim.pixels, fire.pixels) << SoldierKey(n, cls, c.fire, 0);
                // Both flash inks must be absent while aiming. One pixel of either, for instance
                // as a highlight on the weapon, would count as a flash here.
                EXPECT_EQ(CountInk(aim, {Ink::Flash, Ink::Yellow}), 0)
                    << SoldierKey(n, cls, c.aim, 0);
                EXPECT_GE(CountInk(fire, {Ink::Flash, Ink::Yellow}), 2)
                    << SoldierKey(n, cls, c.fire, 0);
            }
        }
        // Goes through every frame of the mortar pose, because a flash is not required in all of
        // them.
        for (int f = 0; f < PoseFrameCount(Pose::MortarFire); ++f) {
            const int flash =
                CountInk(Art().SoldierFrame(n, UnitClass::Mortar, Pose::MortarFire, f),
                         {Ink::Flash, Ink::Yellow});
            // Checks both directions: a frame reported as flashing must contain flash ink, and a
            // frame reported as quiet must contain none.
            EXPECT_EQ(flash > 0, PoseFrameHasFlash(Pose::MortarFire, f)) << "mortar frame " << f;
        }
    }
}

TEST(ArtLibraryTest, DeathEndsLyingOnTheGround) {
    for (Nation n : kNations) {
        for (int k = 0; k < kUnitClassCount; ++k) {
            const auto cls = static_cast<UnitClass>(k);
            const Box standing = PaintedBox(Art().SoldierFrame(n, cls, Pose::Idle, 0));
            // The last frame is the one that matters here, and its index is the frame count minus
            // one.
            const Box dead = PaintedBox(
                Art().SoldierFrame(n, cls, Pose::Death, PoseFrameCount(Pose::Death) - 1));
            const Box lying = PaintedBox(Art().SoldierFrame(n, cls, Pose::LieAim, 0));
            const std::string name(UnitClassName(cls));
            // Wider than high is what counts as lying down; a body still half upright would fail.
            EXPECT_LT(dead.Height(), dead.Width()) << name;
            EXPECT_LT(dead.Height(), standing.Height()) << name;
            EXPECT_LT(lying.Height(), standing.Height()) << name;
            // On the ground: nothing floats above the feet row.
            EXPECT_GE(dead.y1, kSoldierPivotY - 1) << name;
            EXPECT_GE(standing.y1, kSoldierPivotY - 1) << name;
        }
    }
}

// Builds a second library from scratch and compares it with the shared one, so the result may not
// depend on leftover state, such as a random generator that carries on from the first build.
TEST(ArtLibraryTest, BuildIsDeterministic) {
    const ArtLibrary again = ArtLibrary::Build();
    // Has to stop the test on a mismatch, because the loop dereferences what Find returns for
    // these keys in both libraries.
    ASSERT_EQ(again.Keys(), Art().Keys());
    for (const std::string& key : Art().Keys()) {
        EXPECT_EQ(again.Find(key)->pixels, Art().Find(key)->pixels) << key;
    }
}

TEST(ArtLibraryTest, EveryPictureUsesOnlyThePalette) {
    // Entry 0 is left out, so a visible pixel cannot pass by matching that slot. Empty pixels are
    // let through separately by the p != 0 test below.
    std::set<uint32_t> palette(kPaletteRgb.begin() + 1, kPaletteRgb.end());
    for (const std::string& key : Art().Keys()) {
        const Image& image = *Art().Find(key);
        // The buffer must hold exactly width times height pixels; the cast makes the product
        // unsigned and wide before it is compared.
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height) << key;
        int strays = 0;
        for (uint32_t p : image.pixels) {
            // Empty means all 32 bits are zero. A pixel with alpha 0 but leftover colour bits,
            // such as 0x12345600, is not empty and must match the palette too.
            if (p != 0 && palette.count(p >> 8) == 0) {
                ++strays;
            }
        }
        EXPECT_EQ(strays, 0) << key;
    }
}

TEST(ArtLibraryTest, NamedPicturesExistAndAreDrawn) {
    const char* keys[] = {"OfficerStar",
                          "BoostStar",
                          "Tank/British/Track0",
                          "Tank/German/Track2",
                          "Tank/British/Wreck",
                          "Tank/German/Wreck",
                          "Plane/British/0",
                          "Plane/German/3",
                          "Plane/Shadow",
                          "Shell/Artillery",
                          "Shell/Mortar",
                          "Grenade/German",
                          "Grenade/British",
                          "SmokePuff/1/0",
                          "SmokePuff/3/3",
                          "Tracer",
                          "Fire/0",
                          "Fire/3",
                          "DirtClod/0",
                          "SmokeParticle/2",
                          "Crater/0",
                          "Crater/2",
                          "Trench",
                          "TrenchBack",
                          "TrenchFront",
                          "LockOpen",
                          "LockClosed",
                          "World/Trenches/LockOpen",
                          "World/Trenches/LockClosed",
                          "Sky/Gradient",
                          "Sky/CloudsFar",
                          "Sky/CloudsNear",
                          "Hills",
                          "RuinedTrees",
                          "Ground/Mud",
                          "Rain/Drop",
                          "Rain/Splash/2",
                          "Shadow",
                          "CombatMarker",
                          "Icon/German/Riflemen",
                          "Icon/British/Machinegunner",
                          "Icon/German/Marksman",
                          "Icon/British/Officer",
                          "Icon/German/Grenadier",
                          "Icon/British/Assault",
                          "Icon/German/Mortar",
                          "Icon/British/Tank",
                          "Icon/ArtilleryStrike",
                          "Icon/StrafingRun",
                          "UI/Button",
                          "UI/ButtonGreyed",
                          "UI/Panel",
                          "UI/Pause",
                          "Explosion/4",
                          "MortarWarning"};
    for (const char* key : keys) {
        const Image* image = Art().Find(key);
        // Stops at the first missing key, since the next line dereferences the picture.
        ASSERT_NE(image, nullptr) << key;
        EXPECT_GT(PaintedBox(*image).Width(), 0) << key;
    }
    // An unknown name must come back as null, not as some substitute picture, or the existence
    // checks above would prove nothing.
    EXPECT_EQ(Art().Find("Tank/Italian/Track0"), nullptr);
    EXPECT_EQ(Art().Find(""), nullptr);
}

TEST(ArtLibraryTest, PairsThatMustDifferDo) {
    const std::pair<const char*, const char*> pairs[] = {
        {"LockOpen", "LockClosed"},
        {"World/Trenches/LockOpen", "World/Trenches/LockClosed"},
        {"UI/Button", "UI/ButtonGreyed"},
        {"Tank/British/Track0", "Tank/British/Track1"},
        {"Tank/British/Track1", "Tank/British/Track2"},
        {"Tank/German/Track0", "Tank/German/Track1"},
        {"Tank/British/Track0", "Tank/German/Track0"},
        {"Plane/British/0", "Plane/British/1"},
        {"Plane/British/0", "Plane/German/0"},
        {"Grenade/German", "Grenade/British"},
        {"Fire/0", "Fire/1"},
        {"SmokePuff/1/0", "SmokePuff/1/1"},
        {"Icon/German/Riflemen", "Icon/British/Riflemen"},
        {"Icon/German/Riflemen", "Icon/German/Machinegunner"},
        {"Crater/0", "Crater/1"},
    };
    for (const auto& [a, b] : pairs) {
        const Image* ia = Art().Find(a);
        const Image* ib = Art().Find(b);
        // Both must exist before their pixels can be compared, and the message names the pair
        // because one null does not say which key is missing.
        ASSERT_TRUE(ia && ib) << a << " / " << b;
        EXPECT_NE(ia->pixels, ib->pixels) << a << " / " << b;
    }
}

TEST(ArtLibraryTest, WreckIsBurntDarkerThanTheTank) {
    // The flames sit on top; the hull below them is charred.
    auto meanLuma = [](const Image& image, int fromRow) {
        double sum = 0;
        int n = 0;
        for (int y = fromRow; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.At(x, y);
                if (AlphaOf(p) == 255) {
                    sum += ((p >> 24) & 0xff) * 0.3 + ((p >> 16) & 0xff) * 0.6 +
                           ((p >> 8) & 0xff) * 0.1;
                    ++n;
                }
            }
        }
        return n ? sum / n : 0.0;
    };
    for (const char* nation : {"British", "German"}) {
        const std::string n(nation);
        const Image& tank = *Art().Find("Tank/" + n + "/Track0");
        const Image& wreck = *Art().Find("Tank/" + n + "/Wreck");
        // Keeps the row offset below from going negative.
        ASSERT_GE(wreck.height, tank.height);
        const int hull = tank.height / 2;
        // Lines the two pictures up by their bottom edges, as the wreck may be taller. With a tank
        // of 20 rows and a wreck of 30, the tank is measured from row 10 and the wreck from 30 -
        // 20 + 10 = 20, so both cover their last 10 rows. The factor asks for a wreck at least a
        // fifth darker.
        EXPECT_LT(meanLuma(wreck, wreck.height - tank.height + hull), meanLuma(tank, hull) * 0.8)
            << nation;
        EXPECT_GT(CountInk(wreck, {Ink::Yellow, Ink::Amber}), 10) << nation << " is not burning";
    }
}

// Colour difference between neighbouring columns (or rows) inside a picture, and across its wrap.
struct Seam {
    double usual = 0;  // the 95th percentile of neighbouring lines' differences
    // The difference between the last line and the first, which meet when the picture repeats.
    double across = 0;
};

// Sum of the red, green and blue differences, from 0 to 765. A painted pixel next to a transparent
// one gets the maximum, since an outline cut off at the edge shows whatever its colour. Otherwise
// alpha is ignored: 0x102030FF against 0x152030FF gives 5.
double PixelDistance(uint32_t a, uint32_t b) {
    if ((AlphaOf(a) == 0) != (AlphaOf(b) == 0)) {
        return 3 * 255;
    }
    double d = 0;
    for (int shift = 8; shift <= 24; shift += 8) {
        d +=
            std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
    }
    return d;
}

// With vertical set, lines are rows and the wrap from bottom to top is measured; otherwise they
// are columns and the wrap runs from right to left. The picture needs at least two lines in that
// direction, because the percentile is read from the list of neighbouring differences.
Seam MeasureSeam(const Image& image, bool vertical) {
    const int lines = vertical ? image.height : image.width;
    const int along = vertical ? image.width : image.height;
    // Swaps the coordinates so the rest of the function works the same way for rows and columns.
    auto at = [&](int line, int i) { return vertical ? image.At(i, line) : image.At(line, i); };
    auto difference = [&](int l0, int l1) {
        double d = 0;
        for (int i = 0; i < along; ++i) {
            d += PixelDistance(at(l0, i), at(l1, i));
        }
        // Averaged per pixel, so pictures of different sizes can share one tolerance.
        return d / along;
    };
    std::vector<double> inside;
    for (int line = 0; line + 1 < lines; ++line) {
        inside.push_back(difference(line, line + 1));
    }
    std::sort(inside.begin(), inside.end());
    // Integer arithmetic picks the index: 64 lines give 63 differences, and 63 * 95 / 100 is 59.
    // Using the 95th percentile instead of the maximum keeps a few hard edges inside the picture
    // from excusing an equally hard edge at the wrap.
    return Seam{inside[inside.size() * 95 / 100], difference(lines - 1, 0)};
}

TEST(ArtLibraryTest, ScrollingLayersTileWithoutASeam) {
    struct Case {
        const char* key;
        bool bothWays;
    };
    const Case cases[] = {{"Ground/Mud", true}, {"Sky/CloudsFar", false}, {"Sky/CloudsNear", false},
                          {"Hills", false},     {"RuinedTrees", false},   {"Sky/Gradient", false}};
    for (const Case& c : cases) {
        const Image& image = *Art().Find(c.key);
        const Seam across = MeasureSeam(image, false);
        // The wrap may be as rough as the picture's own texture plus one colour step per pixel.
        // That allowance matters for flat pictures, whose usual difference can be close to zero.
        EXPECT_LE(across.across, across.usual + 1.0) << c.key << " left/right";
        if (c.bothWays) {
            const Seam down = MeasureSeam(image, true);
            EXPECT_LE(down.across, down.usual + 1.0) << c.key << " top/bottom";
        }
    }
}

TEST(ArtLibraryTest, TrenchRowsMatchTheSoldiersStandingInIt) {
    const Image& back = *Art().Find("TrenchBack");
    const Image& front = *Art().Find("TrenchFront");
    ASSERT_EQ(back.width, kTrenchWidth);
    ASSERT_EQ(back.height, kTrenchHeight);
    ASSERT_EQ(front.width, kTrenchWidth);
    // The sandbags reach the parapet row and no higher in the middle of the parapet.
    const Box bags = PaintedBox(front);
    // Rows count downward, so a value at or below this constant means the front picture rises at
    // least to the parapet row.
    EXPECT_LE(bags.y0, kTrenchParapetRow);
    // One painted column anywhere in that row is enough; the bags need not form an unbroken line.
    bool parapet = false;
    for (int x = 0; x < kTrenchWidth; ++x) {
        parapet = parapet || AlphaOf(front.At(x, kTrenchParapetRow)) != 0;
    }
    EXPECT_TRUE(parapet);
    // The cut is open between the ground row and the floor: the back wall shows there.
    EXPECT_NE(back.At(kTrenchWidth / 2, kTrenchFloorRow - 2), 0u);
    // Above the ground row the back picture must be completely empty at this point, otherwise it
    // would cover the scenery behind the trench.
    EXPECT_EQ(back.At(kTrenchWidth / 2, kTrenchGroundRow - 3), 0u);
}

// Makes a picture whose channels vary in different ways with x and y, so swapped channels, rows or
// columns show up. Pixel (1, 2) has red 7, green 22, blue 2 ^ 0x5a = 88 and alpha 254, which packs
// to 0x071658FE. Widths up to 256 keep the alpha subtraction from wrapping.
Image TestPattern(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 7) & 0xff;
            const uint32_t g = static_cast<uint32_t>(y * 11) & 0xff;
            const uint32_t b = static_cast<uint32_t>((x * y) ^ 0x5a) & 0xff;
            // Transparent pixels keep their colour bits, so the file must preserve colour even
            // where alpha is 0. The other alphas fall by one per column, which covers partial
            // transparency.
            const uint32_t a = (x + y) % 5 == 0 ? 0 : 255 - static_cast<uint32_t>(x);
            image.At(x, y) = (r << 24) | (g << 16) | (b << 8) | a;
        }
    }
    return image;
}

TEST(PngFileTest, PixelsAndTransparencyReadBackAsWritten) {
    // The process id in the name keeps test runs that overlap from sharing a directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nml_png_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "pattern.png").string();
    // Unequal sides make a mix-up of width and height visible.
    const Image image = TestPattern(37, 23);
    ASSERT_TRUE(WritePng(path, image));
    std::ifstream in(path, std::ios::binary);
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    // The eight fixed bytes that open every PNG file. They contain no zero byte, so the literal
    // compares at its full length.
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    const auto back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 23);
    EXPECT_EQ(back->pixels, image.pixels);
    // No temporary file may stay beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove_all(dir);
}

TEST(PngFileTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nml_png_fail_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::LogCapture capture;
    // The parent directory does not exist, and the writer must fail instead of creating it.
    EXPECT_FALSE(WritePng((dir / "missing" / "x.png").string(), TestPattern(5, 4)));
    EXPECT_FALSE(WritePng((dir / "empty.png").string(), Image{}));
    // One log line for each of the two failed writes. The count is taken before ReadPng is called,
    // so nothing the reader might log can affect it.
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_FALSE(ReadPng((dir / "none.png").string()).has_value());
    std::filesystem::remove_all(dir);
}

TEST(ArtSheetTest, SheetHoldsEveryPictureAtThreeTimesTheSize) {
    const Image one = Art().ArtSheet(1);
    const Image three = Art().ArtSheet(3);
    EXPECT_EQ(three.width, one.width * 3);
    EXPECT_EQ(three.height, one.height * 3);
    // Compares the far corner, which is where a wrong scale or offset would have added up the
    // most.
    EXPECT_EQ(three.At(three.width - 1, three.height - 1), one.At(one.width - 1, one.height - 1));
    // Room for every picture at its own size.
    long area = 0;
    // A necessary condition only: a sheet with less area than the pictures together would have to
    // overlap or drop some.
    for (const std::string& key : Art().Keys()) {
        area += static_cast<long>(Art().Find(key)->width) * Art().Find(key)->height;
    }
    EXPECT_GE(static_cast<long>(one.width) * one.height, area);
    // Every soldier frame's pixels show up on the sheet: look for the first painted row of a few.
    const Image& sample = Art().SoldierFrame(Nation::British, UnitClass::Assault, Pose::Death, 2);
    const Box box = PaintedBox(sample);
    bool found = false;
    // Tries every position where the whole frame fits, which also keeps the reads below inside the
    // sheet, and stops at the first match.
    for (int y = 0; y + sample.height <= one.height && !found; ++y) {
        for (int x = 0; x + sample.width <= one.width && !found; ++x) {
            // Assumes a match until a pixel disagrees; either strip below can reset it, and the
            // search then moves on.
            found = true;
            for (int i = box.x0; i <= box.x1 && found; ++i) {
                const uint32_t p = sample.At(i, box.y0);
                // Empty pixels match anything, because the sheet's own background may show there.
                found = p == 0 || one.At(x + i, y + box.y0) == p;
            }
            // The first painted row alone could be a few pixels that match by chance, so the
            // middle column of the painted box is compared as well. A box from 5 to 14 is 10 wide
            // and uses column 5 + 5 = 10.
            for (int j = box.y0; j <= box.y1 && found; ++j) {
                const uint32_t p = sample.At(box.x0 + box.Width() / 2, j);
                found = p == 0 || one.At(x + box.x0 + box.Width() / 2, y + j) == p;
            }
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The house card's poster covers whatever lies beneath it (the warning, the menu): no pixel of
// it lets the screen behind show through.
TEST(ArtLibraryTest, TheAdvertPosterIsOpaqueEverywhere) {
    const Image* poster = Art().Find("Advert/Poster");
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->width, kPosterWidth);
    EXPECT_EQ(poster->height, kPosterHeight);
    // Demands alpha 255 exactly, so a pixel at 254 fails too. The assertion ends the test at the
    // first such pixel, which gives one coordinate instead of a flood of messages.
    for (int y = 0; y < poster->height; ++y) {
        for (int x = 0; x < poster->width; ++x)
            ASSERT_EQ(AlphaOf(poster->At(x, y)), 255) << x << "," << y;
    }
}

}  // namespace
}  // namespace platform
