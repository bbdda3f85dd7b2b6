/*
 * Paints the game's pictures once and keeps them under text keys. Build first works out where each
 * pose's frames start, then paints and stores the images, and then lists pointers to the soldier
 * frames in painting order. Find looks a picture up by key, while SoldierFrame computes a position
 * in that pointer list, so the loops in Build and the index formula have to agree. ArtSheet lays
 * the stored pictures out with captions on one canvas, and WriteArtSheet saves that as a PNG.
 */
#include "platform/art/art_library.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/art/canvas.h"
#include "platform/art/effect_art.h"
#include "platform/art/menu_art.h"
#include "platform/art/scenery_art.h"
#include "platform/art/ui_art.h"
#include "platform/art/vehicle_art.h"
#include "platform/png_file.h"

namespace platform {
namespace {

// Has to list the nations in the order of their enum values: Build fills the soldier list in this
// order, and SoldierFrame indexes it by the enum value.
constexpr std::array<Nation, kNationCount> kNations = {Nation::German, Nation::British};

std::string Num(int v) {
    return std::to_string(v);
}

// A 3x5 pixel font for the contact sheet's captions: each glyph is five rows of three bits.
uint16_t Glyph(char ch) {
    // The top row sits in the highest three bits, with the left pixel first. 'L' is 100 100 100
    // 100 111: four rows with the left pixel set, then a full foot.
    switch (ch) {
        case 'A':
            return 0b010101111101101;
        case 'B':
            return 0b110101110101110;
        case 'C':
            return 0b011100100100011;
        case 'D':
            return 0b110101101101110;
        case 'E':
            return 0b111100110100111;
        case 'F':
            return 0b111100110100100;
        case 'G':
            return 0b011100101101011;
        case 'H':
            return 0b101101111101101;
        case 'I':
            return 0b111010010010111;
        case 'J':
            return 0b001001001101010;
        case 'K':
            return 0b101101110101101;
        case 'L':
            return 0b100100100100111;
        case 'M':
            return 0b101111111101101;
        case 'N':
            return 0b110101101101101;
        case 'O':
            return 0b010101101101010;
        case 'P':
            return 0b110101110100100;
        case 'Q':
            return 0b010101101110011;
        case 'R':
            return 0b110101110101101;
        case 'S':
            return 0b011100010001110;
        case 'T':
            return 0b111010010010010;
        case 'U':
            return 0b101101101101111;
        case 'V':
            return 0b101101101101010;
        case 'W':
            return 0b101101111111101;
        case 'X':
            return 0b101101010101101;
        case 'Y':
            return 0b101101010010010;
        case 'Z':
            return 0b111001010100111;
        case '0':
            return 0b111101101101111;
        case '1':
            return 0b010110010010111;
        case '2':
            return 0b110001010100111;
        case '3':
            return 0b110001010001110;
        case '4':
            return 0b101101111001001;
        case '5':
            return 0b111100110001110;
        case '6':
            return 0b011100111101111;
        case '7':
            return 0b111001010010010;
        case '8':
            return 0b111101111101111;
        case '9':
            return 0b111101111001110;
        case '/':
            return 0b001001010100100;
        case '-':
            return 0b000000111000000;
        default:
            // Characters without a glyph, such as a space, come out blank, but Caption still
            // advances past them.
            return 0;
    }
}

void Caption(Canvas& c, int x, int y, std::string_view text, Ink ink) {
    for (char ch : text) {
        // The font has capitals only, so small letters are folded to them first.
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
        const uint16_t g = Glyph(ch);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Bit 14 is the top left pixel and bit 0 the bottom right; row 1, column 2 tests
                // bit 14 - 5 = 9.
                if (g & (1u << (14 - (row * 3 + col)))) {
                    c.Plot(x + col, y + row, ink);
                }
            }
        }
        // Three pixels of letter and one of gap; CaptionWidth counts the same four.
        x += 4;
    }
}

int CaptionWidth(std::string_view text) {
    return static_cast<int>(text.size()) * 4;
}

}  // namespace

// ArtSheet recognises soldier frames by the "Soldier/" prefix, so changing it here means changing
// it there as well.
std::string SoldierKey(Nation nation, UnitClass unitClass, Pose pose, int frame) {
    std::string key = "Soldier/";
    key += NationName(nation);
    key += '/';
    key += UnitClassName(unitClass);
    key += '/';
    key += PoseName(pose);
    key += '/';
    key += Num(frame);
    return key;
}

void ArtLibrary::Add(std::string key, Image image) {
    // A key added twice keeps the later image.
    images_.insert_or_assign(std::move(key), std::move(image));
}

ArtLibrary ArtLibrary::Build() {
    ArtLibrary lib;
    // Soldiers.
    lib.poseFirstFrame_.resize(kPoseCount + 1, 0);
    for (int p = 0; p < kPoseCount; ++p) {
        // Running totals: poses of 4, 6 and 2 frames give 0, 4, 10, 12. The extra last entry is
        // the frame count of one soldier, and it lets the frames of any pose be found as the
        // difference of two neighbours.
        lib.poseFirstFrame_[p + 1] = lib.poseFirstFrame_[p] + PoseFrameCount(static_cast<Pose>(p));
    }
    lib.framesPerSoldier_ = lib.poseFirstFrame_[kPoseCount];
    std::vector<std::string> soldierKeys;
    for (Nation n : kNations) {
        for (int k = 0; k < kUnitClassCount; ++k) {
            const auto cls = static_cast<UnitClass>(k);
            for (int p = 0; p < kPoseCount; ++p) {
                const auto pose = static_cast<Pose>(p);
                for (int f = 0; f < PoseFrameCount(pose); ++f) {
                    // Keys are collected by nation, class, pose and frame, with the frame changing
                    // fastest. SoldierFrame's formula relies on exactly this order.
                    soldierKeys.push_back(SoldierKey(n, cls, pose, f));
                    lib.Add(soldierKeys.back(), PaintSoldierFrame(n, cls, pose, f));
                }
            }
            lib.Add("Icon/" + std::string(NationName(n)) + "/" + std::string(UnitClassName(cls)),
                    PaintUnitIcon(n, cls));
        }
        const std::string nation(NationName(n));
        for (int f = 0; f < kTankTrackFrames; ++f) {
            lib.Add("Tank/" + nation + "/Track" + Num(f), PaintTank(n, f));
        }
        lib.Add("Tank/" + nation + "/Wreck", PaintTankWreck(n));
        for (int f = 0; f < kPlanePropellerFrames; ++f) {
            lib.Add("Plane/" + nation + "/" + Num(f), PaintPlane(n, f));
        }
        lib.Add("Grenade/" + nation, PaintGrenade(n));
        lib.Add("Icon/" + nation + "/Tank", PaintTankIcon(n));
    }
    for (const std::string& key : soldierKeys) {
        // These pointers lead into images_, so its elements have to stay in place while more
        // images are added below and when the library is returned.
        lib.soldierFrames_.push_back(&lib.images_.find(key)->second);
    }
    lib.Add("Plane/Shadow", PaintPlaneShadow());
    lib.Add("Shell/Artillery", PaintArtilleryShell());
    lib.Add("Shell/Mortar", PaintMortarShell());
    lib.Add("Tracer", PaintTracer());
    for (int k = 0; k < kSmokePuffKinds; ++k) {
        for (int f = 0; f < kSmokePuffFrames; ++f) {
            // The key counts kinds from 1 but the painter from 0, so "SmokePuff/1/0" is kind 0,
            // frame 0. The other numbered effects here use the same number for both.
            lib.Add("SmokePuff/" + Num(k + 1) + "/" + Num(f), PaintSmokePuff(k, f));
        }
    }
    for (int f = 0; f < kExplosionFrames; ++f) {
        lib.Add("Explosion/" + Num(f), PaintExplosion(f));
    }
    for (int f = 0; f < kFireFrames; ++f) {
        lib.Add("Fire/" + Num(f), PaintFire(f));
    }
    for (int k = 0; k < kSmokeParticleKinds; ++k) {
        lib.Add("SmokeParticle/" + Num(k), PaintSmokeParticle(k));
    }
    for (int k = 0; k < kDirtClodKinds; ++k) {
        lib.Add("DirtClod/" + Num(k), PaintDirtClod(k));
    }
    for (int k = 0; k < kCraterKinds; ++k) {
        lib.Add("Crater/" + Num(k), PaintCrater(k));
    }
    lib.Add("Rain/Drop", PaintRainDrop());
    for (int f = 0; f < kSplashFrames; ++f) {
        lib.Add("Rain/Splash/" + Num(f), PaintSplash(f));
    }
    lib.Add("Shadow", PaintShadow());
    lib.Add("CombatMarker", PaintCombatMarker());
    lib.Add("OfficerStar", PaintOfficerStar());
    lib.Add("BoostStar", PaintBoostStar());
    lib.Add("MortarWarning", PaintMortarWarning());
    lib.Add("Sky/Gradient", PaintSkyGradient());
    lib.Add("Sky/CloudsFar", PaintClouds(false));
    lib.Add("Sky/CloudsNear", PaintClouds(true));
    lib.Add("Hills", PaintHills());
    lib.Add("RuinedTrees", PaintRuinedTrees());
    lib.Add("Ground/Mud", PaintMudGround());
    lib.Add("Trench", PaintTrench());
    lib.Add("TrenchBack", PaintTrenchBack());
    lib.Add("TrenchFront", PaintTrenchFront());
    // The trench's lock icons, under their own names and under the path the trench asks for.
    lib.Add("LockOpen", PaintLock(false));
    lib.Add("LockClosed", PaintLock(true));
    lib.Add("World/Trenches/LockOpen", PaintLock(false));
    lib.Add("World/Trenches/LockClosed", PaintLock(true));
    lib.Add("Icon/ArtilleryStrike", PaintAbilityIcon(Ability::ArtilleryStrike));
    lib.Add("Icon/StrafingRun", PaintAbilityIcon(Ability::StrafingRun));
    lib.Add("UI/Button", PaintButtonFace(true));
    lib.Add("UI/ButtonGreyed", PaintButtonFace(false));
    lib.Add("UI/Panel", PaintPanel());
    lib.Add("UI/Pause", PaintPauseIcon());
    lib.Add("Aim/Mark", PaintAimMark());
    lib.Add("Aim/Arrow", PaintAimArrow());
    lib.Add("Tutorial/ArrowDown", PaintTutorialArrow(ArrowPoints::Down));
    lib.Add("Tutorial/ArrowLeft", PaintTutorialArrow(ArrowPoints::Left));
    lib.Add("Tutorial/ArrowRight", PaintTutorialArrow(ArrowPoints::Right));
    // The menus: flags, the campaign's two maps and one front-line picture per level.
    lib.Add("Flag/German", PaintFlag(FlagNation::German));
    lib.Add("Flag/British", PaintFlag(FlagNation::British));
    lib.Add("Map/First", PaintCampaignMap(false));
    lib.Add("Map/Second", PaintCampaignMap(true));
    for (int level = 1; level <= kFirstMapSectors + kSecondMapSectors; ++level) {
        // Levels are numbered through both maps. If the first had 5 sectors, level 5 would be its
        // last and level 6 would be sector 1 of the second.
        const bool second = level > kFirstMapSectors;
        lib.Add("Map/Border/" + std::to_string(level),
                second ? PaintMapBorders(kSecondMapSectors, level - kFirstMapSectors)
                       : PaintMapBorders(kFirstMapSectors, level));
    }
    // One past the last sector, which the loop above does not reach for the first map.
    lib.Add("Map/FirstDone", PaintMapBorders(kFirstMapSectors, kFirstMapSectors + 1));
    return lib;
}

// Gives null for an unknown key. The image stays the library's own, so the pointer must not
// outlive it.
const Image* ArtLibrary::Find(std::string_view key) const {
    const auto it = images_.find(key);
    return it == images_.end() ? nullptr : &it->second;
}

const Image& ArtLibrary::SoldierFrame(Nation nation, UnitClass unitClass, Pose pose,
                                      int frame) const {
    const int n = static_cast<int>(nation);
    const int k = static_cast<int>(unitClass);
    const int p = static_cast<int>(pose);
    // An empty list means the library did not come from Build. Bad enum values throw too, whereas
    // a frame number out of range is wrapped below.
    if (soldierFrames_.empty() || n < 0 || n >= kNationCount || k < 0 || k >= kUnitClassCount ||
        p < 0 || p >= kPoseCount) {
        throw std::out_of_range("no such soldier frame");
    }
    const int count = PoseFrameCount(pose);
    // The remainder of a negative number is negative in C++, hence the second step: with 4 frames,
    // -1 gives -1, then 3, and 9 gives 1. Each pose needs at least one frame, or this divides by
    // zero.
    const int f = ((frame % count) + count) % count;
    // Skips whole soldiers, then the earlier poses. With 7 classes of 40 frames, nation 1, class
    // 2, a pose starting at 12 and frame 3 give (7 + 2) * 40 + 12 + 3 = 375.
    const size_t index =
        (static_cast<size_t>(n) * kUnitClassCount + k) * framesPerSoldier_ + poseFirstFrame_[p] + f;
    return *soldierFrames_[index];
}

std::vector<std::string> ArtLibrary::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(images_.size());
    for (const auto& [key, image] : images_) {
        keys.push_back(key);
    }
    return keys;
}

// Works in two passes: it places every picture first, because the canvas needs its height when it
// is made, and paints afterwards.
Image ArtLibrary::ArtSheet(int scale) const {
    constexpr int kPad = 3;
    constexpr int kLabelColumn = 96;
    // Must not exceed kPoseCount, since poseFirstFrame_ is read at this position.
    constexpr int kHalfPoses = 13;  // poses per line of a soldier's row
    // Of the two spare pixels, one sets the picture in from its tile's edge and the other stays
    // clear between tiles.
    const int cellW = kSoldierFrameWidth + 2;
    const int cellH = kSoldierFrameHeight + 2;
    auto lineWidth = [&](int first, int last) {
        // The last pose is exclusive: with starts 0, 4, 10, the width from 0 to 2 is 10 cells.
        return (poseFirstFrame_[last] - poseFirstFrame_[first]) * cellW;
    };
    const int width =
        kLabelColumn + std::max(lineWidth(0, kHalfPoses), lineWidth(kHalfPoses, kPoseCount)) + kPad;

    // Everything that is not a soldier frame, shelf-packed with its caption under it.
    struct Placed {
        // Points at keys and images inside images_, which this const method leaves alone, so
        // nothing is copied.
        const std::string* key;
        const Image* image;
        int x, y, w, h;
    };
    std::vector<Placed> others;
    // Has to keep up with how far top moves in the painting below. That ends three pads past the
    // rows, 3 pixels more than this, so the 10 added to y leaves 7 clear.
    const int soldierBlock = 2 * (8 + kNationCount * kUnitClassCount * cellH) + 2 * kPad;
    int x = kPad;
    int y = soldierBlock + 10;
    int shelf = 0;
    // Tallest first, so each shelf wastes little height; ties keep the keys' order.
    std::vector<std::pair<const std::string*, const Image*>> rest;
    for (const auto& [key, image] : images_) {
        // Searching at position 0 only tests the start of the key, so "Soldier/" further inside
        // one would not count.
        if (key.rfind("Soldier/", 0) != 0) {
            rest.emplace_back(&key, &image);
        }
    }
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
        return a.second->height > b.second->height;
    });
    for (const auto& [keyPtr, imagePtr] : rest) {
        const std::string& key = *keyPtr;
        const Image& image = *imagePtr;
        // Takes the wider of picture and caption: a picture 10 wide named "Shadow" needs 6 * 4 =
        // 24, plus 6 of padding, so 30.
        const int w = std::max(image.width, CaptionWidth(key)) + kPad * 2;
        // The 8 holds a gap of 3 above the caption and its 5 rows of pixels.
        const int h = image.height + 8 + kPad;
        // At x 580 on a sheet 600 wide, an item of 30 would end at 610, so it starts a new shelf
        // below the tallest item of this one.
        if (x + w > width) {
            x = kPad;
            y += shelf;
            shelf = 0;
        }
        others.push_back({&key, &image, x, y, w, h});
        x += w;
        shelf = std::max(shelf, h);
    }
    // The loop adds a shelf's height only when the next one starts, so the last shelf is added
    // here.
    const int height = y + shelf + kPad;

    Canvas sheet(width, height);
    sheet.Rect(0, 0, width, height, Ink::Grey1);
    // Soldiers: two lines of poses, one row per nation and class.
    int top = kPad;
    for (int half = 0; half < 2; ++half) {
        const int first = half == 0 ? 0 : kHalfPoses;
        const int last = half == 0 ? kHalfPoses : kPoseCount;
        for (int p = first; p < last; ++p) {
            // Taking off the half's first frame makes the second line start at the label column
            // again.
            const int px = kLabelColumn + (poseFirstFrame_[p] - poseFirstFrame_[first]) * cellW;
            Caption(sheet, px + 1, top, PoseName(static_cast<Pose>(p)), Ink::Bone);
        }
        top += 8;
        int row = 0;
        for (Nation n : kNations) {
            // The row number runs on from one nation to the next; with 7 classes the second nation
            // starts at row 7.
            for (int k = 0; k < kUnitClassCount; ++k, ++row) {
                const auto cls = static_cast<UnitClass>(k);
                const int ry = top + row * cellH;
                Caption(sheet, kPad, ry + cellH / 2 - 3,
                        std::string(NationName(n)) + " " + std::string(UnitClassName(cls)),
                        Ink::Bone);
                for (int p = first; p < last; ++p) {
                    const auto pose = static_cast<Pose>(p);
                    for (int f = 0; f < PoseFrameCount(pose); ++f) {
                        const int fx = kLabelColumn +
                                       (poseFirstFrame_[p] - poseFirstFrame_[first] + f) * cellW;
                        // Odd and even frames get different shades, so neighbours within a pose
                        // can be told apart.
                        sheet.Rect(fx, ry, cellW - 1, cellH - 1, f % 2 ? Ink::Sky3 : Ink::Sky4);
                        sheet.Blit(SoldierFrame(n, cls, pose, f), fx + 1, ry + 1);
                    }
                }
            }
        }
        top += row * cellH + kPad;
    }
    for (const Placed& p : others) {
        // The backing ends just below the picture, so the caption stands on the sheet's grey.
        sheet.Rect(p.x + 1, p.y, p.w - 2, p.image->height + 2, Ink::Sky3);
        sheet.Blit(*p.image, p.x + kPad, p.y + 1);
        Caption(sheet, p.x + kPad, p.y + p.image->height + 3, *p.key, Ink::Bone);
    }
    // Zero and negative scales give the plain sheet as well.
    if (scale <= 1) {
        return sheet.Take();
    }
    Canvas big(width * scale, height * scale);
    // Enlarging the finished sheet makes captions grow with the pictures: 600 by 400 at scale 3
    // becomes 1800 by 1200.
    big.BlitScaled(sheet.Picture(), 0, 0, scale);
    return big.Take();
}

bool ArtLibrary::WriteArtSheet(const std::string& path) const {
    // At three times the size, a caption letter is 9 by 15 pixels.
    return WritePng(path, ArtSheet(3));
}

}  // namespace platform
