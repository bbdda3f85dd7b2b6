/*
 * Paints one animation frame of a soldier, or of a two-man mortar team, facing right. Nation and
 * class become a Look, pose and frame number become one or two Body skeletons, and FigurePainter
 * draws these with depth values into one Sketch; that is resolved to a Canvas before muzzle flash
 * and smoke go on top. Pose builders take a base stance, move its points, place the weapon and
 * then set the hands from it, so their order of steps matters. Coordinates are pixels with y
 * growing downwards, and angles are radians with negative ones tilting upwards.
 */
#include "platform/art/soldier_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/art/canvas.h"
#include "platform/art/palette.h"
#include "platform/art/raster.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265f;
// Because y grows downwards, heights above the ground are subtracted from this: kGround - 2.5f is
// a foot lifted two and a half rows.
constexpr float kGround = 27.0f;   // row of the boot soles
// Thirteen rows above kGround, the same gap as between kTrenchFloorRow (23) and kTrenchParapetRow
// (10) in the scenery art. Changing one pair without the other would make the men stand too high
// or too low behind the sandbags.
constexpr float kParapet = 14.0f;  // row of the sandbag tops when standing in a trench
// Has to equal kTrenchFireStep in the scenery art, since the crouched firing pose is raised by
// this amount to kneel on the painted step.
constexpr float kFireStep = 3.0f;  // height of the trench's fire step above its floor
// Thigh and shin together reach 9.0 from hip to ankle. In the plain standing pose the near ankle
// is about 8.2 from the hip, which leaves the knee slightly bent.
constexpr float kThigh = 4.6f;
constexpr float kShin = 4.4f;
// Upper arm and forearm together reach 7.0 from the shoulder. A hand placed further away gets a
// forearm drawn longer than kForearm, so keep hands within that distance when posing.
constexpr float kUpperArm = 3.6f;
constexpr float kForearm = 3.4f;

// ---------------------------------------------------------------------------------------------
// Looks: what each nation and class wears.

enum class Headgear { Stahlhelm, Brodie, Pickelhaube, PeakedCap };
// The weapon decides more than what is drawn: the pose builders branch on it for how a man
// carries, aims, reloads and drops it. A new value needs an entry in ShapeOf and PaintWeapon and a
// decision in those builders.
enum class Gear { None, Rifle, Bayonet, Scoped, Carbine, Smg, Pistol, MachineGun, MortarTube };
// Worn equipment. Jerkin also recolours the torso, and several values switch belts, pouches and
// straps on or off in Torso and FrontKit.
enum class Kit { Pack, None, GrenadeBag, GasMaskCan, Jerkin, Satchel };

constexpr Ramp kFeld{Ink::Feld0, Ink::Feld1, Ink::Feld2, Ink::Feld3};
// The same cloth moved one step darker, which sets a helmet apart from the tunic below it without
// a new set of inks.
constexpr Ramp kFeldDark{Ink::Outline, Ink::Feld0, Ink::Feld1, Ink::Feld2};
constexpr Ramp kKhaki{Ink::Khaki0, Ink::Khaki1, Ink::Khaki2, Ink::Khaki3};
constexpr Ramp kKhakiDark{Ink::Brown0, Ink::Khaki0, Ink::Khaki1, Ink::Khaki2};
constexpr Ramp kOlive{Ink::Olive0, Ink::Olive1, Ink::Olive2, Ink::Olive3};
// Skin has three inks, so the darkest one fills the two lowest steps.
constexpr Ramp kSkin{Ink::Skin0, Ink::Skin0, Ink::Skin1, Ink::Skin2};
constexpr Ramp kBlackLeather{Ink::Outline, Ink::Black, Ink::Charcoal, Ink::Grey1};
constexpr Ramp kBrown{Ink::Brown0, Ink::Brown1, Ink::Brown2, Ink::Brown3};
constexpr Ramp kSand{Ink::Sand0, Ink::Sand1, Ink::Sand2, Ink::Sand3};
constexpr Ramp kSteel{Ink::Steel0, Ink::Steel1, Ink::Steel2, Ink::Steel3};
constexpr Ramp kDarkSteel{Ink::Outline, Ink::Steel0, Ink::Steel1, Ink::Steel2};
constexpr Ramp kBlade{Ink::Steel1, Ink::Steel2, Ink::Steel3, Ink::Grey4};
constexpr Ramp kBrass{Ink::Brass0, Ink::Brass1, Ink::Brass2, Ink::Bone};

// Colours and equipment for one nation and class. FigurePainter keeps a reference to it, so it
// must outlive the painter.
struct Look {
    Ramp tunic, trousers, helmet, shin, boots, belt, pack;
    Headgear headgear;
    Gear gear;
    Kit kit;
    bool moustache = false;
    bool scrim = false;  // camouflage over the helmet
    bool sashBelt = false;
    Nation nation;
};

// Fills in the nation's common soldier first and then lets the class override parts of it. Values
// that a class leaves alone, such as the Stahlhelm or Brodie headgear and the belt, therefore come
// from the nation. The gear has no such default and must be set in the switch, or it stays None.
Look LookFor(Nation nation, UnitClass cls) {
    Look look{};
    look.nation = nation;
    const bool german = nation == Nation::German;
    look.tunic = german ? kFeld : kKhaki;
    look.trousers = german ? kFeld : kKhaki;
    look.helmet = german ? kFeldDark : kOlive;
    look.headgear = german ? Headgear::Stahlhelm : Headgear::Brodie;
    look.shin = german ? kBlackLeather : kKhakiDark;  // jackboots / puttees
    look.boots = german ? kBlackLeather : kBrown;
    look.belt = german ? kBlackLeather : kSand;
    look.pack = german ? kBrown : kSand;
    look.kit = Kit::Pack;
    switch (cls) {
        case UnitClass::Riflemen:
            look.gear = Gear::Bayonet;
            break;
        case UnitClass::Marksman:
            look.gear = Gear::Scoped;
            look.kit = Kit::Satchel;
            look.scrim = true;
            break;
        case UnitClass::Machinegunner:
            look.gear = Gear::MachineGun;
            look.kit = Kit::Satchel;
            break;
        // This carbine is what the two men carry in poses such as aiming or lying down. In the
        // mortar poses MortarTeam swaps it for the tube on its own copy of the look.
        case UnitClass::Mortar:
            look.gear = Gear::Carbine;
            look.kit = Kit::Satchel;
            break;
        case UnitClass::Officer:
            look.gear = Gear::Pistol;
            look.kit = Kit::None;
            look.headgear = german ? Headgear::Pickelhaube : Headgear::PeakedCap;
            // The officer's hat is not steel, so the helmet ramp changes together with the
            // headgear; Head takes the hat's shades from this ramp.
            look.helmet = german ? kBlackLeather : kKhaki;
            look.shin = german ? kBlackLeather : kBrown;
            look.belt = kBrown;
            look.sashBelt = true;
            look.moustache = true;
            break;
        case UnitClass::Grenadier:
            look.gear = Gear::Rifle;
            look.kit = Kit::GrenadeBag;
            break;
        case UnitClass::Assault:
            // The two nations differ here in weapon and kit together. The kit also keeps the usual
            // pouches and webbing off both of them, through the conditions in FrontKit and Torso.
            look.gear = german ? Gear::Smg : Gear::Carbine;
            look.kit = german ? Kit::GasMaskCan : Kit::Jerkin;
            break;
    }
    return look;
}

// ---------------------------------------------------------------------------------------------
// Weapons, measured along their axis from the butt (or the grips of a machine gun).

struct WeaponShape {
    // Leaves out a fixed bayonet, so Muzzle() and the flash stay at the end of the barrel and not
    // at the tip of the blade.
    float length;    // to the muzzle
    float rearGrip;  // trigger hand
    float foreGrip;  // supporting hand
};

// Distances are in pixels. For the long arms the trigger hand's value equals the length of the
// stock in PaintWeapon (3.5, or 3.0 for the carbine), so the hand sits where the stock ends.
// Change both together.
WeaponShape ShapeOf(Gear gear) {
    switch (gear) {
        case Gear::Rifle:
        case Gear::Bayonet:
            return {12.5f, 3.5f, 7.5f};
        case Gear::Scoped:
            return {13.0f, 3.5f, 7.5f};
        case Gear::Carbine:
            return {10.0f, 3.0f, 6.0f};
        case Gear::Smg:
            return {9.0f, 3.0f, 5.5f};
        case Gear::Pistol:
            // Both grips are at the butt because a pistol is held in one hand; GripWeapon places
            // the other hand on its own.
            return {3.0f, 0.0f, 0.0f};
        case Gear::MachineGun:
            // The origin is the rear of the receiver. GripWeapon replaces these two grips with
            // points at the spade grips just behind it.
            return {14.5f, 0.0f, 0.8f};
        case Gear::MortarTube:
            return {8.5f, 2.0f, 5.0f};
        case Gear::None:
            break;
    }
    return {0, 0, 0};
}

// A weapon is placed by its butt and its angle. Grips, muzzle and drawn parts are all worked out
// from those two, so moving the weapon moves them, but hands already copied from its grips stay
// where they were.
struct Weapon {
    Gear gear = Gear::None;
    Point at;         // butt
    float angle = 0;  // 0 points right, negative points up
    // Where a machine gun or mortar stands on legs, the row its legs reach.
    bool onLegs = false;
    // Read when onLegs is set. It is a row of the picture and not a length, so the legs end level
    // on the ground or the parapet whatever the angle of the weapon.
    float legsTo = kGround;

    // Turns weapon coordinates into picture coordinates: t runs towards the muzzle, side is at
    // right angles to it. For a level weapon positive side is down: from (20, 10), Along(5, 1)
    // gives (25, 11). For one pointing straight up positive side is to the right, which puts the
    // same call at (21, 5).
    Point Along(float t, float side = 0) const {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return {at.x + c * t - s * side, at.y + s * t + c * side};
    }
    // Half a pixel beyond the barrel, so the flash starts in front of it.
    Point Muzzle() const { return Along(ShapeOf(gear).length + 0.5f); }
    // The pistol's hand sits a full pixel below the barrel line, on the short grip stroke that
    // PaintWeapon draws there.
    Point RearGrip() const {
        return Along(ShapeOf(gear).rearGrip, gear == Gear::Pistol ? 1 : 0.5f);
    }
    Point ForeGrip() const { return Along(ShapeOf(gear).foreGrip, 0.5f); }
};

// Something small in a hand or in the air.
enum class Held { None, StickGrenade, MillsBomb, MortarBomb, AmmoBox, Crate };

// What the point stands for depends on the kind: the lower end of a stick grenade's handle, the
// centre of a Mills bomb or crate, the bottom row of an ammunition box. See PaintProp before
// placing one.
struct Prop {
    Held what = Held::None;
    Point at;
    float angle = 0;
};

// ---------------------------------------------------------------------------------------------
// A posed figure. Knees and elbows come from the hips, shoulders, feet and hands.

struct Body {
    // The base stances set these three and the feet. The hands and the weapon's place are left to
    // the pose builder that called them.
    Point hip, neck, head;
    // The N points belong to the side nearer the viewer and are drawn over the torso; the F points
    // belong to the far side and are drawn behind it in shade.
    Point footN, footF;          // sole points (near and far leg)
    float bootN = 0, bootF = 0;  // angle of each boot's toe
    Point handN, handF;
    // With -1 the knee of a standing leg goes forward, to the right. A lying man needs +1, as
    // Prone explains.
    float kneeN = -1, kneeF = -1;  // bend direction of the knees
    // With +1 the elbow of an arm reaching forward hangs down, and that of an arm hanging down
    // points back.
    float elbowN = 1, elbowF = 1;  // bend direction of the elbows
    Weapon weapon;
    // Chooses the depth at which Paint draws the weapon: under the back kit and torso, or over the
    // head.
    bool weaponBehind = false;  // slung on the back rather than held
    // Only a mark. PaintSoldierFrame draws the flash later, from where the weapon ends up after
    // recoil and shifting.
    bool flash = false;
    std::vector<Prop> props;  // carried or thrown things
};

Point Joint(Point root, Point end, float l1, float l2, float bend) {
    const float dx = end.x - root.x;
    const float dy = end.y - root.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // Keeps the distance above zero for the division below, and just under full reach, where the
    // limb is nearly straight. The caller still draws the second part to the real end, so an end
    // out of reach stretches that part.
    d = std::clamp(d, 0.01f, l1 + l2 - 0.001f);
    const float a = std::atan2(dy, dx);
    // The second clamp is needed when the ends nearly meet: with arm lengths and a distance of
    // 0.01 the quotient is about 19, for which acos has no result.
    const float c = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
    return Toward(root, a + bend * std::acos(c), l1);
}

// Moves a finished body without changing its pose. A point added to Body has to be added here as
// well, or it stays behind when the figure is moved.
void Shift(Body& b, float dx, float dy) {
    for (Point* p :
         {&b.hip, &b.neck, &b.head, &b.footN, &b.footF, &b.handN, &b.handF, &b.weapon.at}) {
        p->x += dx;
        p->y += dy;
    }
    for (Prop& p : b.props) {
        p.at.x += dx;
        p.at.y += dy;
    }
    // Legs reach a row, so they follow vertical moves. Without onLegs the row is left alone, and a
    // builder that sets the weapon up afterwards gives its own value.
    if (b.weapon.onLegs) {
        b.weapon.legsTo += dy;
    }
}

// ---------------------------------------------------------------------------------------------
// Painting.

class FigurePainter {
  public:
    // zBase separates whole figures. Paint uses depths 1 to 14 above it, so PaintSoldierFrame's
    // step of 20 keeps every part of the front man ahead of the man behind him.
    FigurePainter(Sketch& sketch, const Look& look, int zBase)
        : sk_(sketch), look_(look), zBase_(zBase) {}

    // Higher depth means nearer to the viewer. The numbers passed here leave gaps because the
    // parts use neighbouring values themselves: an arm at 13 has its hand at 14, and a machine gun
    // at 11 has its tripod at 10 and its details at 13.
    void Paint(const Body& b) {
        // Both arms hang from this one point, slightly behind and below the neck, so distances to
        // the hands are measured from here and not from the neck.
        const Point shoulder = Offset(b.neck, -0.3f, 1.2f);
        // Far side: arm and leg in the shade, then the back kit, torso, near leg, head, the
        // weapon and the near arm over everything.
        Arm(shoulder, b.handF, b.elbowF, 1, -1);
        Leg(b.hip, b.footF, b.kneeF, b.bootF, 2, -1);
        // At 3 the slung weapon covers the far arm and leg but lies under the pack, which starts
        // at 4.
        if (b.weaponBehind) {
            PaintWeapon(b.weapon, 3);
        }
        BackKit(b);
        Torso(b);
        Leg(b.hip, b.footN, b.kneeN, b.bootN, 7, 0);
        FrontKit(b);
        Head(b);
        if (!b.weaponBehind) {
            PaintWeapon(b.weapon, 11);
        }
        for (const Prop& p : b.props) {
            PaintProp(p, 12);
        }
        Arm(shoulder, b.handN, b.elbowN, 13, 0);
    }

    // Draws the weapon in its own coordinates, so one set of numbers serves for any angle. It
    // borrows penFlags_ while it works and must hand it back as 0, or the props and the near arm
    // painted next would inherit the flags.
    void PaintWeapon(const Weapon& w, int z) {
        const WeaponShape shape = ShapeOf(w.gear);
        // Small arms are thin dark lines of their own; only the heavy weapons get an outline.
        penFlags_ = 0;
        auto P = [&](float t, float side = 0) { return w.Along(t, side); };
        switch (w.gear) {
            case Gear::None:
                break;
            case Gear::Rifle:
            case Gear::Bayonet:
            case Gear::Scoped:
            case Gear::Carbine: {
                const float stock = w.gear == Gear::Carbine ? 3.0f : 3.5f;
                Pen(kBrown, z);
                sk_.Capsule(P(0, 0.7f), P(stock, 0.2f), 0.85f);
                Pen(kBrown, z, -1, Sketch::kFlat);
                // The wood ends 2.5 short of the muzzle and the bare barrel takes over. On a rifle
                // that is 3.5 to 10 for the wood and 10 to 12.5 for the barrel, with the
                // supporting hand at 7.5 on the wood.
                sk_.Line(P(stock, 0), P(shape.length - 2.5f, 0));
                // The barrel and blade stay thin: no outline.
                penFlags_ = Sketch::kNoOutline;
                Pen(kDarkSteel, z + 1, 0, Sketch::kFlat);
                sk_.Line(P(shape.length - 2.5f, 0), P(shape.length, 0));
                sk_.Plot(static_cast<int>(std::lround(P(stock + 1, -1).x)),
                         static_cast<int>(std::lround(P(stock + 1, -1).y)));
                if (w.gear == Gear::Bayonet) {
                    Pen(kBlade, z + 1, 0, Sketch::kFlat);
                    // The blade begins 0.8 past the barrel, so on a rifle it covers 13.3 to 15.3.
                    sk_.Line(P(shape.length + 0.8f, 0), P(shape.length + 2.8f, 0));
                }
                if (w.gear == Gear::Scoped) {
                    Pen(kDarkSteel, z + 1, 0, Sketch::kFlat);
                    // The sight runs parallel to the barrel, 1.6 above it when level, from 4 to 8
                    // along the rifle.
                    sk_.Line(P(stock + 0.5f, -1.6f), P(stock + 4.5f, -1.6f));
                    Pen(kSteel, z + 1, 1, Sketch::kFlat);
                    // Start and end are the same point: this recolours just the front end of the
                    // sight in a lighter shade.
                    sk_.Line(P(stock + 4.5f, -1.6f), P(stock + 4.5f, -1.6f));
                }
                break;
            }
            case Gear::Smg: {
                Pen(kBrown, z);
                sk_.Capsule(P(0, 0.6f), P(2.8f, 0.1f), 0.8f);
                Pen(kDarkSteel, z + 1);
                sk_.Capsule(P(3, 0), P(5, 0), 0.7f);
                Pen(kSteel, z + 1, -1, Sketch::kFlat);
                sk_.Line(P(5, 0), P(shape.length, 0));
                Pen(kDarkSteel, z + 1, 0, Sketch::kFlat);
                sk_.Line(P(4, -1.2f), P(3.2f, -3.2f));  // side magazine
                break;
            }
            case Gear::Pistol: {
                Pen(kDarkSteel, z + 1, 0, Sketch::kFlat);
                sk_.Line(P(0, 0), P(shape.length, 0));
                // A short stroke below the barrel line for the grip, where RearGrip() puts the
                // hand.
                sk_.Line(P(0, 0), P(-0.4f, 1.4f));
                break;
            }
            case Gear::MachineGun: {
                if (w.onLegs) {
                    // Tripod: a front leg splayed forward and a trail leg behind.
                    const Point pivot = P(5.5f, 1.2f);
                    // The feet are set in picture columns from the pivot and not along the gun, so
                    // the tripod stays upright when recoil tilts the barrel. At one depth below
                    // the gun it passes behind it.
                    Pen(kDarkSteel, z - 1, 0, Sketch::kFlat);
                    sk_.Line(pivot, Point{pivot.x + 3.5f, w.legsTo});
                    sk_.Line(pivot, Point{pivot.x - 4.5f, w.legsTo});
                    sk_.Line(pivot, Point{pivot.x + 0.5f, w.legsTo});
                }
                Pen(kDarkSteel, z + 1, 0, Sketch::kFlat);
                sk_.Line(P(-1, -0.8f), P(-1, 0.8f));  // spade grips
                Pen(kDarkSteel, z + 1);
                sk_.Capsule(P(0.2f, 0), P(3.5f, 0), 1.3f);  // receiver
                Pen(w.onLegs || look_.nation == Nation::British ? kSteel : kSteel, z + 1);
                sk_.Capsule(P(4.5f, 0), P(11.5f, 0), 1.15f);  // water jacket
                Pen(kDarkSteel, z + 2, 0, Sketch::kFlat | Sketch::kOverOnly);
                // Gives bands at 6, 8 and 10, within the jacket that runs from 4.5 to 11.5.
                for (float t = 6.0f; t < 11.0f; t += 2.0f) {
                    sk_.Line(P(t, -1), P(t, 1));
                }
                Pen(kDarkSteel, z + 1);
                sk_.Capsule(P(12, 0), P(shape.length - 0.5f, 0), 0.7f);  // muzzle booster
                Pen(kBrass, z + 2, 0, Sketch::kFlat);
                sk_.Line(P(2, 1.5f), P(2, 2.5f));  // ammunition belt
                break;
            }
            case Gear::MortarTube: {
                if (w.onLegs) {
                    Pen(kDarkSteel, z - 1);
                    const Point base = P(0, 0);
                    // The plate is five wide and centred under the butt, and its height comes from
                    // legsTo, so it stays flat while the tube leans.
                    sk_.Rect(static_cast<int>(std::lround(base.x)) - 2,
                             static_cast<int>(std::lround(w.legsTo)) - 1, 5, 2);  // baseplate
                    Pen(kDarkSteel, z - 1, 0, Sketch::kFlat);
                    const Point mid = P(5.5f, 0);
                    // The bipod's foot is offset from the middle of the tube in picture columns,
                    // and so moves along the ground as the tube is raised.
                    sk_.Line(mid, Point{mid.x + 2.5f, w.legsTo});  // bipod
                }
                Pen(kSteel, z, -1);
                sk_.Capsule(P(0, 0), P(shape.length - 0.5f, 0), 1.35f);
                Pen(kDarkSteel, z + 1, 0, Sketch::kFlat | Sketch::kOverOnly);
                sk_.Line(P(2.5f, -1.5f), P(2.5f, 1.5f));
                Pen(kSteel, z + 1, 1, Sketch::kFlat);
                const Point mouth = P(shape.length - 0.5f, 0);
                sk_.Plot(static_cast<int>(std::lround(mouth.x)),
                         static_cast<int>(std::lround(mouth.y)));
                break;
            }
        }
        // Ends the effect of kNoOutline from the long arms, so that what Paint draws next is
        // outlined again.
        penFlags_ = 0;
    }

    // Props go in front of the weapon but behind the near hand, which Paint draws after them at a
    // greater depth.
    void PaintProp(const Prop& p, int z) {
        switch (p.what) {
            case Held::None:
                break;
            case Held::StickGrenade: {
                const Point a = p.at;
                const Point b = Toward(a, p.angle, 3.0f);
                Pen(kBrown, z, 0, Sketch::kFlat);
                sk_.Line(a, b);
                Pen(kFeld, z + 1);
                // The head is centred 3.8 along from the handle's end, beyond the 3.0 of the
                // handle, so the hand can hold the handle at p.at.
                sk_.Disc(Toward(a, p.angle, 3.8f).x, Toward(a, p.angle, 3.8f).y, 1.1f);
                break;
            }
            case Held::MillsBomb:
                Pen(kOlive, z + 1);
                // The bomb is round enough to be drawn without its angle; Throwing still uses the
                // angle to push it out of the palm.
                sk_.Ellipse(p.at.x, p.at.y, 1.2f, 1.4f);
                Pen(kSteel, z + 2, 0, Sketch::kFlat);
                sk_.Plot(static_cast<int>(std::lround(p.at.x)) + 1,
                         static_cast<int>(std::lround(p.at.y)) - 1);
                break;
            case Held::MortarBomb: {
                Pen(kDarkSteel, z + 1);
                const Point tip = Toward(p.at, p.angle, 2.0f);
                sk_.Capsule(p.at, tip, 1.0f);
                Pen(kBrass, z + 2, 0, Sketch::kFlat);
                // The brass tail points away from the angle, so the angle is the direction of the
                // nose: kPi / 2 points it down into a tube.
                sk_.Line(Toward(p.at, p.angle + kPi, 1.0f), p.at);
                break;
            }
            case Held::AmmoBox:
                Pen(kOlive, z);
                // Starts two rows above the point and is three rows high, so p.at.y is the bottom
                // row and can be set directly to the row the box stands on.
                sk_.Rect(static_cast<int>(std::lround(p.at.x)) - 2,
                         static_cast<int>(std::lround(p.at.y)) - 2, 4, 3);
                Pen(kBrass, z + 1, 0, Sketch::kFlat);
                sk_.Line(Offset(p.at, 0, -3), Offset(p.at, -1, -5));
                break;
            case Held::Crate:
                Pen(kBrown, z);
                // Three rows centred on the point, so a crate on the ground is placed at kGround -
                // 1.
                sk_.Rect(static_cast<int>(std::lround(p.at.x)) - 2,
                         static_cast<int>(std::lround(p.at.y)) - 1, 5, 3);
                Pen(kBrown, z + 1, -1, Sketch::kFlat | Sketch::kOverOnly);
                sk_.Line(Offset(p.at, -2, 0), Offset(p.at, 2, 0));
                break;
        }
    }

  private:
    // All pens of the painter except those of the head go through here, which adds the figure's
    // base depth and the flags that PaintWeapon may have set for a group of strokes.
    void Pen(Ramp ramp, int z, int bias = 0, uint8_t flags = 0) {
        sk_.SetPen(ramp, static_cast<uint8_t>(zBase_ + z), static_cast<int8_t>(bias),
                   static_cast<uint8_t>(flags | penFlags_));
    }

    // Works out the elbow and draws sleeve and hand. The bias shades the whole limb; the far arm
    // is given -1 and the near one 0.
    void Arm(Point shoulder, Point hand, float bend, int z, int bias) {
        const Point elbow = Joint(shoulder, hand, kUpperArm, kForearm, bend);
        // The jerkin covers just the torso, so the sleeves keep a cloth colour while Torso turns
        // brown.
        Pen(look_.kit == Kit::Jerkin ? kKhaki : look_.tunic, z, bias);
        sk_.Capsule(shoulder, elbow, 0.95f);
        // The sleeve stops 0.8 short of the hand on the elbow's side, leaving room for the hand's
        // disc.
        sk_.Capsule(elbow, Toward(hand, std::atan2(elbow.y - hand.y, elbow.x - hand.x), 0.8f),
                    0.85f);
        Pen(kSkin, z + 1, bias);
        sk_.Disc(hand.x, hand.y, 0.72f);
    }

    // Takes the point under the sole and works upwards to the ankle, so builders can put feet on
    // the ground without allowing for the boot.
    void Leg(Point hip, Point sole, float bend, float bootAngle, int z, int bias) {
        // The ankle's height shrinks with the boot's tilt. A level boot has it 1.3 above the sole;
        // with the toe straight down, as when lying prone, the cosine is 0 and ankle and sole are
        // the same point.
        const Point ankle = Offset(sole, -0.2f * std::cos(bootAngle), -1.3f * std::cos(bootAngle));
        const Point knee = Joint(hip, ankle, kThigh, kShin, bend);
        Pen(look_.trousers, z, bias);
        sk_.Capsule(hip, knee, 1.05f);
        Pen(look_.shin, z, bias);
        // Starts a little below the knee, so the trouser leg still covers the joint where the
        // jackboot or puttee begins.
        sk_.Capsule(Lerp(knee, ankle, 0.15f), ankle, 0.95f);
        if (look_.shin.mid == look_.trousers.mid) {
            Pen(look_.trousers, z, bias);
            sk_.Capsule(knee, ankle, 0.95f);
        }
        Pen(look_.boots, z + 1, bias);
        const Point heel = Offset(ankle, -0.6f * std::cos(bootAngle), 0.7f);
        sk_.Capsule(heel, Toward(heel, bootAngle, 1.9f), 0.75f);
    }

    // Torso, BackKit and FrontKit each work in coordinates running from neck to hip, so the kit
    // follows any lean. The three must keep the same formula, or straps and packs would slide off
    // the body.
    void Torso(const Body& b) {
        const float angle = std::atan2(b.hip.y - b.neck.y, b.hip.x - b.neck.x);
        // For an upright man side > 0 is to the right. For a prone one it points down, which puts
        // a pack at negative side on top of him; for a man on his back it points up, and the pack
        // is beneath him.
        auto along = [&](float t, float side) {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // side > 0 is the soldier's front for an upright figure
            return Point{b.neck.x + c * t + s * side, b.neck.y + s * t - c * side};
        };
        const float len = std::hypot(b.hip.x - b.neck.x, b.hip.y - b.neck.y);
        const Ramp coat = look_.kit == Kit::Jerkin ? kBrown : look_.tunic;
        Pen(coat, 6);
        sk_.Capsule(along(0.6f, 0.1f), along(len - 0.8f, 0.0f), 2.05f);
        sk_.Capsule(along(len - 0.5f, -0.5f), along(len + 1.0f, 0.6f), 1.3f);  // tunic skirt
        // Belt across the waist.
        Pen(look_.belt, 7, 0, Sketch::kFlat | Sketch::kOverOnly);
        // The belt lies 1.2 above the hip. The pouches, braces and sash use the same len - 1.2f so
        // that they meet it, also in poses where the body is shorter.
        sk_.Line(along(len - 1.2f, -3), along(len - 1.2f, 3));
        if (look_.sashBelt) {
            sk_.Line(along(0.3f, -2), along(len - 1.2f, 2));
        }
        // The headgear test leaves out the British officer and the kit test the man in the jerkin;
        // the other British classes get the webbing.
        if (look_.nation == Nation::British && look_.kit != Kit::Jerkin &&
            look_.headgear == Headgear::Brodie) {
            // Webbing: braces and the chest pouches.
            Pen(kSand, 7, 0, Sketch::kFlat | Sketch::kOverOnly);
            sk_.Line(along(0.2f, 0.8f), along(len - 1.2f, 0.8f));
            Pen(kSand, 7);
            sk_.Rect(static_cast<int>(std::lround(along(3.0f, 1.6f).x)) - 1,
                     static_cast<int>(std::lround(along(3.0f, 1.6f).y)) - 1, 2, 2);
        }
        if (look_.kit == Kit::GrenadeBag) {
            Pen(look_.nation == Nation::German ? kBlackLeather : kSand, 7, 0,
                Sketch::kFlat | Sketch::kOverOnly);
            // Runs from the front of the neck to the back of the hip, the opposite way to the
            // officer's sash, and ends near the bag that FrontKit hangs there.
            sk_.Line(along(0.3f, 1.8f), along(len - 1.5f, -1.8f));  // bag strap
        }
    }

    // Painted before the torso and at a lower depth, so the inner half of the pack disappears
    // behind the body and just its outer edge shows at the soldier's back.
    void BackKit(const Body& b) {
        const float angle = std::atan2(b.hip.y - b.neck.y, b.hip.x - b.neck.x);
        auto along = [&](float t, float side) {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            return Point{b.neck.x + c * t + s * side, b.neck.y + s * t - c * side};
        };
        const float len = std::hypot(b.hip.x - b.neck.x, b.hip.y - b.neck.y);
        switch (look_.kit) {
            case Kit::Pack:
                Pen(look_.pack, 4);
                sk_.Capsule(along(1.6f, -2.6f), along(4.6f, -2.8f), 1.5f);
                Pen(look_.nation == Nation::German ? kFeld : kKhaki, 5);
                sk_.Capsule(along(0.9f, -1.8f), along(0.9f, -3.6f), 0.9f);  // rolled coat
                break;
            case Kit::Satchel:
            case Kit::GrenadeBag:
            case Kit::Jerkin:
                // These kits share one small bag at the back of the hip. For GrenadeBag it is in
                // addition to the larger bag that FrontKit adds in front of the near leg.
                Pen(look_.nation == Nation::German ? kFeld : kSand, 4, -1);
                sk_.Disc(along(len - 1.0f, -2.4f).x, along(len - 1.0f, -2.4f).y, 1.2f);
                break;
            case Kit::GasMaskCan: {
                Pen(kFeld, 4);
                const Point top = along(2.0f, -2.7f);
                const Point bottom = along(5.0f, -2.7f);
                sk_.Capsule(top, bottom, 1.2f);
                Pen(kSteel, 5, 0, Sketch::kFlat | Sketch::kOverOnly);
                sk_.Line(Offset(bottom, -1, 0), Offset(bottom, 1, 0));
                break;
            }
            case Kit::None:
                break;
        }
    }

    // Comes after the near leg and one depth above the trousers, so bags and pouches at the waist
    // are not covered by the thigh.
    void FrontKit(const Body& b) {
        const float angle = std::atan2(b.hip.y - b.neck.y, b.hip.x - b.neck.x);
        auto along = [&](float t, float side) {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            return Point{b.neck.x + c * t + s * side, b.neck.y + s * t - c * side};
        };
        const float len = std::hypot(b.hip.x - b.neck.x, b.hip.y - b.neck.y);
        if (look_.kit == Kit::GrenadeBag) {
            Pen(look_.nation == Nation::German ? kFeld : kSand, 8);
            const Point bag = along(len - 0.2f, -0.6f);
            // The drop of 0.5 is straight down in the picture and not along the body, so the bag
            // hangs even when the man leans.
            sk_.Ellipse(bag.x, bag.y + 0.5f, 1.7f, 1.6f);
            if (look_.nation == Nation::German) {
                // Two stick grenades pushed through the belt.
                Pen(kBrown, 9, 0, Sketch::kFlat);
                sk_.Line(along(len - 1.2f, 1.8f), along(len - 4.0f, 2.4f));
                Pen(kFeld, 9, 1, Sketch::kFlat);
                const Point head = along(len - 1.0f, 1.9f);
                sk_.Plot(static_cast<int>(std::lround(head.x)),
                         static_cast<int>(std::lround(head.y)));
            } else {
                Pen(kOlive, 9);
                const Point bomb = along(len - 1.6f, 1.3f);
                sk_.Disc(bomb.x, bomb.y, 0.7f);
            }
        } else if (look_.nation == Nation::German && look_.headgear == Headgear::Stahlhelm &&
                   look_.kit != Kit::GasMaskCan) {
            // Cartridge pouches on the belt.
            Pen(kBlackLeather, 8);
            const Point pouch = along(len - 1.2f, 1.6f);
            sk_.Rect(static_cast<int>(std::lround(pouch.x)) - 1,
                     static_cast<int>(std::lround(pouch.y)) - 1, 2, 2);
        }
    }

    // Heads are drawn by hand: at this size every pixel of a helmet tells the nation.
    void Head(const Body& b) {
        // Rounding to whole pixels keeps the drawn face and hat aligned, since both are stamped
        // from the same corner. Moving the head by less than a pixel may therefore change nothing
        // in the picture.
        const int hx = static_cast<int>(std::lround(b.head.x));
        const int hy = static_cast<int>(std::lround(b.head.y));
        const Ramp h = look_.helmet;
        // One ink for all four steps, so the letters in the pictures decide the shade and lighting
        // has no say.
        auto flat = [&](Ink ink, int z) {
            return Sketch::Pen{Ramp{ink, ink, ink, ink}, static_cast<uint8_t>(zBase_ + z), 0,
                               Sketch::kFlat};
        };
        // Keys: skin dark/mid/light, eye, moustache, hat deep/dark/mid/light, brass, band, peak.
        const char* keys = "dseSmDhHLbkpPB";
        // Skin is at depth 9, eye and moustache at 10, the hat at 11 and its trim at 12, so the
        // hat covers the forehead wherever the two pictures overlap.
        const std::vector<Sketch::Pen> pens = {
            flat(Ink::Skin0, 9),     flat(Ink::Skin1, 9),   flat(Ink::Outline, 10),
            flat(Ink::Skin2, 9),     flat(Ink::Brown1, 10), flat(h.deep, 11),
            flat(h.dark, 11),        flat(h.mid, 11),       flat(h.light, 11),
            flat(Ink::Brass2, 12),   flat(Ink::Brown1, 12), flat(Ink::Black, 12),
            flat(Ink::Charcoal, 12), flat(Ink::Brass1, 12)};
        // clang-format off
        std::vector<const char*> face = {
            "",
            "",
            "",
            "....dsSS",
            "...dsSSS",
            "...dsseSs",
            "...ddsss",
            "....dss",
            "....ds",
        };
        // clang-format on
        if (look_.moustache) {
            // Replaces one row of the face and makes it a pixel longer, so the moustache stands
            // out in profile.
            face[7] = "....dsmm";
        }
        // Column 5 and row 6 of the picture fall on the head's point. The eye, in column 6 of row
        // 5, lands one pixel right of it and one above.
        sk_.Stamp(hx - 5, hy - 6, face, keys, pens);
        std::vector<const char*> hat;
        switch (look_.headgear) {
            case Headgear::Stahlhelm:
                // Deep dome, a short visor over the eyes, the skirt over the ears and the
                // flared neck guard.
                // clang-format off
                hat = {
                    "",
                    ".....LLH",
                    "...LLHHHH",
                    "..LHHHHHHh",
                    "..HHHHHHhD",
                    ".HHhD",
                    "hhD",
                };
                // clang-format on
                break;
            case Headgear::Brodie:
                // A shallow bowl on a wide flat brim.
                // clang-format off
                hat = {
                    "",
                    "",
                    "....LLHH",
                    "...LHHHHh",
                    ".LHHHHHHHhD",
                };
                // clang-format on
                break;
            case Headgear::Pickelhaube:
                // clang-format off
                hat = {
                    ".....b",
                    ".....B",
                    "....LHHh",
                    "...LHHHbh",
                    "..pHHHHHPpp",
                };
                // clang-format on
                break;
            case Headgear::PeakedCap:
                // clang-format off
                hat = {
                    "",
                    "",
                    "...LLLHH",
                    "..LHHHHHHh",
                    "...kkkkkpp",
                };
                // clang-format on
                break;
        }
        sk_.Stamp(hx - 5, hy - 6, hat, keys, pens);
        // Uses its own two letters and pens. At depth 12 the leaves lie over the helmet's shades,
        // which are at 11.
        if (look_.scrim) {
            const Sketch::Pen leaf = flat(Ink::Grass1, 12);
            const Sketch::Pen leafLight = flat(Ink::Grass2, 12);
            sk_.Stamp(hx - 5, hy - 6, {"", "....gG", "...G.g", "..g", "..g"}, "gG",
                      {leaf, leafLight});
        }
    }

    Sketch& sk_;
    // A reference, so the Look must live as long as the painter.
    const Look& look_;
    int zBase_;
    // Extra flags for every stroke made through Pen. Zero except while PaintWeapon draws thin
    // metal parts.
    uint8_t penFlags_ = 0;
};

// Goes straight onto the finished canvas, so later strokes cover earlier ones: the amber and
// orange edges come first, then the yellow core and the bright centre. At size 1 the core is 3
// long and a single spark sits at 4.5; at the pistol's 0.7 the core is 2.1.
void PaintMuzzleFlash(Canvas& c, Point muzzle, float angle, float size) {
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    auto P = [&](float t, float side) {
        return Point{muzzle.x + co * t - si * side, muzzle.y + si * t + co * side};
    };
    const float len = 3.0f * size;
    c.Line(P(1.5f, 0), P(len + 1.0f, 0), Ink::Amber);
    c.Line(P(1.0f, -1.3f * size), P(2.5f, -0.5f), Ink::Orange);
    c.Line(P(1.0f, 1.3f * size), P(2.5f, 0.5f), Ink::Orange);
    c.Line(P(0.5f, 0), P(len, 0), Ink::Yellow);
    c.Disc(P(1.2f, 0).x, P(1.2f, 0).y, 0.8f * size, Ink::Yellow);
    c.Disc(P(1.0f, 0).x, P(1.0f, 0).y, 0.5f, Ink::Flash);
    const Point tip = P(len + 1.5f, 0);
    c.Plot(static_cast<int>(std::lround(tip.x)), static_cast<int>(std::lround(tip.y)), Ink::Orange);
}

void PaintSmoke(Canvas& c, Point at, float size, int frame) {
    // The cloud swells by 35 percent a frame: the largest disc has a radius of 1.8 at frame 0 and
    // 2.43 at frame 1. Its parts also drift further apart with the same factor.
    const float grow = 1.0f + 0.35f * frame;
    c.Disc(at.x, at.y, 1.8f * size * grow, Ink::Grey3, 150);
    c.Disc(at.x - 1.5f * grow, at.y + 0.5f, 1.3f * size * grow, Ink::Grey4, 170);
    c.Disc(at.x - 0.5f, at.y - 0.8f * grow, 1.0f * size * grow, Ink::Bone, 190);
}

// ---------------------------------------------------------------------------------------------
// Poses. Each builder returns the posed figure(s) of one frame, facing right, feet at kGround.

struct Frame {
    // The last entry is the front man. PaintSoldierFrame takes the muzzle flash from him alone, so
    // the order matters for more than overlap.
    std::vector<Body> bodies;  // painted back to front
    float flashSize = 1.0f;
    bool smoke = false;
    Point smokeAt;
    int smokeFrame = 0;
};

// The phase of a looping animation in radians. Frame 3 of 6 gives pi, half a cycle, which is why
// adding three frames puts a second walker out of step.
float Cycle(int frame, int count) {
    return 2 * kPi * static_cast<float>(frame) / count;
}

// Holds the weapon with both hands at its grips.
void GripWeapon(Body& b) {
    // Copies the grip points, so the weapon's place and angle must be final before this is called.
    // Anything that moves the weapon afterwards has to move the hands too.
    b.handF = b.weapon.RearGrip();
    b.handN = b.weapon.ForeGrip();
    if (b.weapon.gear == Gear::Pistol) {
        b.handN = b.weapon.RearGrip();
        // The free arm hangs close to the body, since a pistol needs one hand.
        b.handF = Offset(b.neck, 1.0f, 6.0f);
    }
    if (b.weapon.gear == Gear::MachineGun) {
        // Both hands go behind the receiver, to the spade grips, in place of the general grips set
        // above.
        b.handF = b.weapon.Along(-0.6f, 0.6f);
        b.handN = b.weapon.Along(-0.2f, -0.4f);
    }
}

// Base for most upright poses. It fixes head, body and feet and names the weapon, but the caller
// must still place the weapon and both hands.
Body Standing(Gear gear) {
    Body b;
    b.hip = {20, 17.6f};
    b.neck = {20.6f, 11.6f};
    b.head = {21.2f, 8.6f};
    b.footN = {21.6f, kGround};
    b.footF = {19.2f, kGround};
    b.weapon.gear = gear;
    return b;
}

Body Crouching(Gear gear) {
    Body b;
    b.hip = {18.5f, 21.0f};
    b.neck = {20.6f, 14.6f};
    b.head = {21.6f, 11.7f};
    b.footN = {23.5f, kGround};         // front foot flat, knee up
    b.footF = {14.0f, kGround - 0.6f};  // back knee on the ground
    // Tips the toe of the rear boot down, so the foot stands on its toe behind the kneeling leg.
    b.bootF = 0.9f;
    b.kneeF = -1;
    b.weapon.gear = gear;
    return b;
}

Body Prone(Gear gear) {
    Body b;
    b.hip = {14.5f, 24.6f};
    b.neck = {22.0f, 23.6f};
    b.head = {25.0f, 22.2f};
    b.footN = {6.5f, kGround - 0.2f};
    b.footF = {7.5f, kGround - 0.6f};
    // Toes straight down, which also makes Leg put the ankle right at the foot point so that the
    // legs lie flat.
    b.bootN = kPi / 2;
    b.bootF = kPi / 2;
    // The legs run back to the left here, which reverses the sense of the bend. With +1 the near
    // knee comes out at about row 24.0; with the usual -1 it would be at 27.4, below the ground.
    b.kneeN = 1;
    b.kneeF = 1;
    b.weapon.gear = gear;
    return b;
}

// Aiming from the shoulder: the butt at the far shoulder, level.
void AimWeapon(Body& b, float raise = 0) {
    const Gear g = b.weapon.gear;
    if (g == Gear::Pistol) {
        // A pistol is held out at arm's length: the hand is about 5.8 from the shoulder, which
        // leaves a slight bend within the arm's reach of 7.0. Here raise mainly lowers the hand by
        // that many rows.
        b.weapon.at = Offset(b.neck, 5.5f, 1.0f + raise);
        b.weapon.angle = -raise * 0.1f;
        b.handN = Offset(b.weapon.at, 0, 0.8f);
        b.handF = Offset(b.neck, 1.5f, 5.0f);
        return;
    }
    b.weapon.at = Offset(b.neck, -0.6f, 1.4f);
    b.weapon.angle = -raise;
    GripWeapon(b);
    // The head comes forward and down to the sights.
    b.head = Offset(b.head, 0.6f, 0.4f);
}

// The machine gun set up on its tripod with the gunner behind it.
Body MachineGunPosition(bool low, bool prone, bool inTrench) {
    Body b;
    if (prone) {
        b = Prone(Gear::MachineGun);
        // Moves the man back to make room for the gun. The gun's place is a fixed point, so the
        // shift has to come first or it would move the gun as well.
        Shift(b, -3, 0);
        b.weapon.at = {22.0f, 23.0f};
        b.weapon.onLegs = true;
        b.weapon.legsTo = kGround;
    } else if (inTrench) {
        b = Standing(Gear::MachineGun);
        Shift(b, -3, 0);
        b.neck.x += 0.8f;
        b.head.x += 1.2f;
        b.weapon.at = {21.0f, kParapet - 3.0f};
        b.weapon.onLegs = true;
        // In the trench the tripod stands on the sandbags and not on the floor, with the gun three
        // rows above them.
        b.weapon.legsTo = kParapet;
    } else if (low) {
        b = Crouching(Gear::MachineGun);
        Shift(b, -4, 0);
        b.weapon.at = {21.0f, 19.5f};
        b.weapon.onLegs = true;
        b.weapon.legsTo = kGround;
    } else {
        // Kneeling upright behind a raised tripod.
        b = Crouching(Gear::MachineGun);
        Shift(b, -4, -1.0f);
        // The shift lifted the whole man by one row, so the feet are put back on the ground and
        // just the body stays higher.
        b.footN.y = kGround;
        b.footF.y = kGround - 0.6f;
        b.neck = Offset(b.neck, 0.3f, -1.5f);
        b.head = Offset(b.head, 0.3f, -1.5f);
        b.weapon.at = {21.0f, 16.5f};
        b.weapon.onLegs = true;
        b.weapon.legsTo = kGround;
    }
    GripWeapon(b);
    return b;
}

// One unit pushes the weapon back 0.8 and lifts the muzzle by 0.08 radians. The hands are moved by
// fixed amounts and not gripped again, so this also works for poses that placed them by their own
// rules. An amount of 0 changes nothing.
void ApplyRecoil(Body& b, int amount) {
    b.weapon.at.x -= 0.8f * amount;
    b.weapon.angle -= 0.08f * amount;
    b.head.x -= 0.3f * amount;
    const Point n = b.handN;
    const Point f = b.handF;
    b.handN = {n.x - 0.8f * amount, n.y - 0.3f * amount};
    b.handF = {f.x - 0.8f * amount, f.y};
}

// Reloading: the weapon tilted up, the near hand working the bolt.
void ReloadWeapon(Body& b, int frame) {
    const Gear g = b.weapon.gear;
    if (g == Gear::Pistol) {
        b.weapon.at = Offset(b.neck, 3.0f, 4.5f);
        // Over the three frames the angle goes from 0.9 to 0.65 to 0.4, levelling the pistol,
        // while the other hand moves forward and up from below it.
        b.weapon.angle = 0.9f - 0.25f * frame;
        b.handF = Offset(b.weapon.at, 0, 0.6f);
        b.handN = Offset(b.weapon.at, 1.5f + 0.5f * frame, 1.5f - frame * 0.5f);
        return;
    }
    b.weapon.at = Offset(b.hip, -0.5f, -2.5f);
    b.weapon.angle = -0.75f;
    b.handF = b.weapon.RearGrip();
    // Where the near hand is along the weapon in each frame: for a rifle 4.5, 3.0 and 6.0,
    // measured from a trigger grip at 3.5. The carbine's values are half a pixel shorter because
    // its grip is.
    const float bolt[3] = {ShapeOf(g).rearGrip + 1.0f, ShapeOf(g).rearGrip - 0.5f,
                           ShapeOf(g).rearGrip + 2.5f};
    b.handN = b.weapon.Along(bolt[frame % 3], -1.2f);
    b.head = Offset(b.head, 0.2f, 0.6f);
}

Body MachineGunReload(bool low, bool prone, bool inTrench, int frame) {
    Body b = MachineGunPosition(low, prone, inTrench);
    // Feeding the belt: the far hand pulls the belt through, the near hand on the cocking lever.
    b.handN = b.weapon.Along(2.5f + 0.7f * frame, -1.5f + 0.4f * (frame % 2));
    b.props.push_back({Held::AmmoBox, Offset(b.weapon.Along(2.5f), 0.5f, 0), 0});
    // The box takes its column from the gun but its row from whatever the tripod stands on, so it
    // rests there and does not float at the gun's height.
    b.props.back().at.y = b.weapon.onLegs ? b.weapon.legsTo : kGround;
    return b;
}

Body Walking(const Look& look, int frame, int count) {
    const float p = Cycle(frame, count);
    Body b = Standing(look.gear);
    const float stride = 3.3f;
    // A foot is in the air while it swings forward and on the ground while it moves back, since
    // the cosine that lifts it is also the direction of travel. Frame 1 of 6 has the near foot at
    // about (23.2, 26.2), still raised, and the far one at 17.4 on the ground.
    b.footN = {20.3f + stride * std::sin(p), kGround - std::max(0.0f, std::cos(p)) * 1.6f};
    b.footF = {20.3f - stride * std::sin(p), kGround - std::max(0.0f, -std::cos(p)) * 1.6f};
    // The body rises twice in a cycle, when the feet pass each other, and sinks when they are
    // furthest apart. That lower hip helps the legs reach the ends of the stride.
    const float bob = -0.6f * std::abs(std::cos(p));
    b.hip = Offset(b.hip, 0.3f, bob + 0.5f);
    // Moving the neck further than the hip gives the forward lean.
    b.neck = Offset(b.neck, 1.0f, bob + 0.5f);
    b.head = Offset(b.head, 1.2f, bob + 0.5f);
    switch (look.gear) {
        case Gear::Bayonet:
        case Gear::Rifle:
        case Gear::Carbine:
        case Gear::Smg:
            // Advancing with the weapon levelled at the hip.
            b.weapon.at = Offset(b.hip, -1.5f, -0.5f);
            b.weapon.angle = -0.5f;
            GripWeapon(b);
            break;
        case Gear::Scoped:
            b.weapon.at = Offset(b.hip, -2.0f, -0.5f);
            b.weapon.angle = -0.75f;
            GripWeapon(b);
            break;
        case Gear::Pistol:
            // Pistol raised, the other arm waving the men on.
            b.weapon.at = Offset(b.neck, 4.0f, 1.0f);
            b.weapon.angle = -1.2f;
            b.handN = Offset(b.weapon.at, 0.1f, 0.8f);
            // The arm swings with the step, so the wave loops along with the walk.
            b.handF = Offset(b.neck, 4.5f - 1.0f * std::sin(p), -2.5f + std::cos(p));
            b.elbowF = 1;
            break;
        case Gear::MachineGun:
            // The gun on the shoulder, bowed under its weight.
            b.neck.x += 0.5f;
            b.head.x += 0.6f;
            b.weapon.at = Offset(b.neck, -4.5f, -1.0f);
            b.weapon.angle = -0.18f;
            b.handN = b.weapon.Along(6.5f, 1.5f);
            b.handF = Offset(b.hip, 1.0f - 2.0f * std::sin(p), 2.5f);
            break;
        case Gear::MortarTube:
        case Gear::None:
            // Free arms swinging in opposite directions. MortarTeam builds on this and then places
            // the tube, or takes the weapon away for the loader.
            b.handN = Offset(b.hip, 1.5f + 2.0f * std::sin(p), 2.0f);
            b.handF = Offset(b.hip, 1.5f - 2.0f * std::sin(p), 2.0f);
            break;
    }
    return b;
}

Body Idle(const Look& look, int frame) {
    Body b = Standing(look.gear);
    // Frame 1 lets the upper body sink by 0.6. A gun on the shoulder follows because it is placed
    // from the neck afterwards; a rifle standing on the ground keeps its fixed place.
    const float breath = frame == 1 ? 0.6f : 0.0f;
    b.neck.y += breath;
    b.head.y += breath;
    switch (look.gear) {
        case Gear::MachineGun:
            b.weapon.at = Offset(b.neck, -4.5f, -1.0f);
            b.weapon.angle = -0.12f;
            b.handN = b.weapon.Along(6.5f, 1.5f);
            b.handF = Offset(b.hip, 0.5f, 3.0f);
            break;
        case Gear::Pistol:
            b.weapon.at = Offset(b.hip, 2.5f, 2.5f);
            b.weapon.angle = 1.2f;
            b.handN = Offset(b.weapon.at, 0, -0.5f);
            b.handF = Offset(b.hip, -1.0f, 2.5f);
            break;
        default:
            // Order arms: the butt by the near foot, the weapon upright.
            b.weapon.at = {23.5f, kGround - 0.8f};
            b.weapon.angle = -kPi / 2 + 0.06f;
            // The hand holds the weapon at 62 percent of its length, which is 7.75 up a rifle, so
            // shorter weapons are held lower.
            b.handN = b.weapon.Along(ShapeOf(look.gear).length * 0.62f, 0.6f);
            b.handF = Offset(b.hip, 0.0f, 3.0f);
            break;
    }
    return b;
}

// Serves the aiming poses and their firing poses, so that the two join without a jump. Firing
// passes its frame number as the recoil: frame 0 has the flash and no recoil, frame 1 a recoil of
// one unit.
Body Aiming(const Look& look, Pose base, int recoil, bool flash) {
    Body b;
    if (look.gear == Gear::MachineGun) {
        b = MachineGunPosition(base == Pose::CrouchAim, base == Pose::LieAim, false);
    } else if (base == Pose::StandAim) {
        b = Standing(look.gear);
        // Feet wider apart than at rest, with the hip lowered a little so that the legs still
        // reach.
        b.footN = {23.2f, kGround};
        b.footF = {17.2f, kGround};
        b.hip = Offset(b.hip, 0, 0.4f);
        b.neck = Offset(b.neck, 0.6f, 0.2f);
        b.head = Offset(b.head, 0.8f, 0.2f);
        AimWeapon(b);
    } else if (base == Pose::CrouchAim) {
        b = Crouching(look.gear);
        AimWeapon(b);
    } else {
        b = Prone(look.gear);
        // Lying down, the weapon is placed in front of and above the neck and kept level, so
        // AimWeapon is not used here.
        b.weapon.at = Offset(b.neck, 0.6f, -1.2f);
        b.weapon.angle = 0;
        GripWeapon(b);
        b.elbowN = 1;
        b.elbowF = 1;
        // Overrides the grip above, with the pistol held further forward and the other forearm on
        // the ground.
        if (look.gear == Gear::Pistol) {
            b.weapon.at = Offset(b.neck, 6.0f, -0.6f);
            b.handN = Offset(b.weapon.at, 0, 0.8f);
            b.handF = Offset(b.neck, 3.0f, 1.0f);
        }
    }
    // Comes last because it moves weapon and hands from their final aiming places.
    if (recoil > 0) {
        ApplyRecoil(b, recoil);
    }
    b.flash = flash;
    return b;
}

Body Reloading(const Look& look, Pose base, int frame) {
    if (look.gear == Gear::MachineGun) {
        return MachineGunReload(base == Pose::CrouchAim, base == Pose::LieAim, false, frame);
    }
    Body b;
    if (base == Pose::StandAim) {
        b = Standing(look.gear);
        ReloadWeapon(b, frame);
    } else if (base == Pose::CrouchAim) {
        b = Crouching(look.gear);
        ReloadWeapon(b, frame);
    } else {
        // Prone: rolled a little on the side, the weapon pulled back to work the bolt.
        b = Prone(look.gear);
        b.weapon.at = Offset(b.neck, -1.0f, -0.5f);
        b.weapon.angle = -0.25f;
        b.handF = b.weapon.RearGrip();
        // The same places along the weapon that ReloadWeapon works out for a rifle, written as
        // fixed numbers and so shared by the other long arms when prone.
        const float bolt[3] = {4.5f, 3.0f, 6.0f};
        b.handN = b.weapon.Along(bolt[frame % 3], -1.0f);
        if (look.gear == Gear::Pistol) {
            b.weapon.at = Offset(b.neck, 3.0f, -0.5f);
            b.weapon.angle = 0.6f;
            b.handN = Offset(b.weapon.at, 1.5f, 1.0f - 0.5f * frame);
            b.handF = Offset(b.weapon.at, 0, 0.5f);
        }
    }
    return b;
}

// Used in both directions: lying down plays steps 0, 1, 2, and standing up takes steps 1 and 0
// before its own last frame.
Body GettingDown(const Look& look, int step) {
    // step 0: kneeling, 1: hands going to the ground, 2: nearly flat.
    if (step == 0) {
        Body b = Crouching(look.gear);
        b.weapon.at = Offset(b.hip, 1.0f, -3.0f);
        b.weapon.angle = -0.35f;
        GripWeapon(b);
        if (look.gear == Gear::MachineGun) {
            // The machine gun stays on the shoulder while the man kneels, with the near hand
            // steadying it further along.
            b.weapon.at = Offset(b.neck, -4.0f, -0.5f);
            b.weapon.angle = -0.12f;
            b.handN = b.weapon.Along(6.5f, 1.5f);
        }
        return b;
    }
    Body b = Prone(look.gear);
    if (step == 1) {
        b.hip = {16.5f, 22.8f};
        b.neck = {22.5f, 19.5f};
        b.head = {25.0f, 16.8f};
        b.footN = {11.0f, kGround};
        b.footF = {12.5f, kGround};
        b.bootN = 0.6f;
        b.bootF = 0.6f;
        // In this step the knees are still under the body, so the bend that Prone reversed is
        // turned back.
        b.kneeN = -1;
        b.kneeF = -1;
        b.handN = {25.5f, kGround - 0.5f};
        b.handF = {24.0f, kGround - 0.5f};
        b.weapon.at = {20.5f, 24.5f};
        b.weapon.angle = -0.08f;
    } else {
        b.hip = Offset(b.hip, 0.5f, -0.8f);
        b.neck = Offset(b.neck, 0, -1.4f);
        b.head = Offset(b.head, 0, -1.6f);
        b.handN = {25.5f, kGround - 0.5f};
        b.handF = {23.5f, kGround - 0.5f};
        b.weapon.at = {18.5f, 25.0f};
        b.weapon.angle = 0;
    }
    if (look.gear == Gear::MachineGun) {
        // Both hands are on the ground, so the gun lies across the upper back instead of in them.
        b.weapon.at = Offset(b.neck, -3.5f, -1.5f);
        b.weapon.angle = 0;
    }
    if (look.gear == Gear::Pistol) {
        b.weapon.at = Offset(b.handN, 0, -0.8f);
        b.weapon.angle = 0;
    }
    return b;
}

// Standing machine gunners and ducking men return early. What reaches the end is a man standing at
// the parapet, the same man firing, or one firing from the fire step.
Body InTrench(const Look& look, Pose pose, int frame) {
    const bool crouched = pose == Pose::TrenchCrouch || pose == Pose::TrenchCrouchFire;
    const bool firing = pose == Pose::TrenchFire || pose == Pose::TrenchCrouchFire;
    // Standing, the gun uses its tripod on the sandbags. A crouching gunner is handled further
    // down, where the gun has no legs.
    if (look.gear == Gear::MachineGun && !crouched) {
        Body b = MachineGunPosition(false, false, true);
        if (firing) {
            b.flash = frame == 0;
            if (frame == 1) {
                ApplyRecoil(b, 1);
            }
        } else if (frame == 1) {
            b.head.y += 0.6f;
            b.neck.y += 0.6f;
        }
        return b;
    }
    if (crouched && !firing) {
        // Ducked below the parapet, weapon upright and close.
        Body b = Crouching(look.gear);
        b.neck = Offset(b.neck, 0.2f, 1.0f + 0.4f * frame);
        b.head = Offset(b.head, -0.6f, 1.4f + 0.4f * frame);
        b.weapon.at = Offset(b.hip, 3.5f, 4.5f);
        b.weapon.angle = -kPi / 2 + 0.2f;
        b.handN = b.weapon.Along(ShapeOf(look.gear).length * 0.5f, 0.6f);
        b.handF = b.weapon.Along(ShapeOf(look.gear).length * 0.3f, 0.6f);
        if (look.gear == Gear::MachineGun) {
            // A gun this long is held level and close to the ground; upright it would stick out
            // above the trench.
            b.weapon.at = Offset(b.hip, -1.0f, 4.8f);
            b.weapon.angle = -0.05f;
            b.handN = b.weapon.Along(5.0f, -1.3f);
            b.handF = b.weapon.Along(2.0f, -1.3f);
        }
        if (look.gear == Gear::Pistol) {
            b.weapon.at = Offset(b.hip, 3.0f, -1.0f);
            b.weapon.angle = -1.3f;
            b.handN = Offset(b.weapon.at, 0, 0.6f);
            b.handF = Offset(b.hip, 1.5f, 0.5f);
        }
        return b;
    }
    Body b = crouched ? Crouching(look.gear) : Standing(look.gear);
    if (!crouched) {
        // Leaning on the parapet.
        b.hip = Offset(b.hip, 0, 0.3f);
        b.neck = Offset(b.neck, 1.4f, 0.6f);
        b.head = Offset(b.head, 1.8f, 0.7f);
        b.footN = {22.0f, kGround};
        b.footF = {18.0f, kGround};
    } else {
        // Kneeling on the fire step, rising to fire over the sandbags.
        Shift(b, 0, -kFireStep);
        b.neck = Offset(b.neck, 0.4f, -1.0f);
        b.head = Offset(b.head, 0.4f, -1.0f);
    }
    if (firing || !crouched) {
        AimWeapon(b, firing ? 0.0f : 0.08f);
        if (!firing) {
            // At rest the rifle is lowered by half a row, from 13.6 to 14.1, onto the parapet. The
            // hands have to be lowered with it because they are copies of the grip points.
            b.weapon.at.y += 0.5f;
            b.handN.y += 0.5f;
            b.handF.y += 0.5f;
        }
    }
    if (firing) {
        b.flash = frame == 0;
        if (frame == 1) {
            ApplyRecoil(b, 1);
        }
    } else if (frame == 1) {
        b.neck.y += 0.6f;
        b.head.y += 0.6f;
    }
    return b;
}

Body EnteringTrench(const Look& look, int frame) {
    Body b;
    if (frame == 0) {
        // Stepping down over the edge.
        b = Walking(look, 1, 6);
        b.footN = {24.5f, kGround - 2.5f};
        b.hip = Offset(b.hip, 0.5f, 0.5f);
        b.neck = Offset(b.neck, 1.5f, 1.0f);
        b.head = Offset(b.head, 1.8f, 1.0f);
    } else if (frame == 1) {
        // Landing, knees deep.
        b = Crouching(look.gear);
        b.hip = {19.5f, 22.0f};
        b.footN = {22.5f, kGround};
        b.footF = {17.0f, kGround};
        b.bootF = 0;
        b.kneeF = -1;
        b.neck = Offset(b.neck, 1.5f, 1.5f);
        b.head = Offset(b.head, 1.8f, 1.5f);
        // Borrows the carrying angle from the walk, so the weapon does not swing round between the
        // two frames; its place is then set again from the lowered hip.
        b.weapon = Walking(look, 0, 6).weapon;
        b.weapon.at = Offset(b.hip, -2.0f, -3.5f);
        if (look.gear == Gear::MachineGun) {
            b.weapon.at = Offset(b.neck, -4.0f, -1.0f);
        }
        GripWeapon(b);
        if (look.gear == Gear::MachineGun) {
            // GripWeapon would leave both hands on the spade grips, which fits a gun on its tripod
            // but not one on the shoulder.
            b.handN = b.weapon.Along(6.5f, 1.5f);
            b.handF = Offset(b.hip, 1.0f, 2.5f);
        }
    } else {
        b = Idle(look, 0);
        b.hip.y += 0.8f;
        b.neck = Offset(b.neck, 0.6f, 1.0f);
        b.head = Offset(b.head, 0.8f, 1.0f);
        b.handN.y += 0.5f;
    }
    return b;
}

Body ClimbingOut(const Look& look, int frame) {
    // The renderer lifts the soldier from the trench floor to the ground while these play.
    Body b = Standing(look.gear);
    b.weapon.at = Offset(b.neck, -3.5f, 5.0f);
    b.weapon.angle = -0.9f;
    // Frees both hands for the edge of the trench. The machine gun is the exception and stays on
    // the shoulder, in front of the body.
    b.weaponBehind = true;  // slung across the back while he climbs
    if (look.gear == Gear::MachineGun) {
        b.weapon.at = Offset(b.neck, -5.0f, -0.5f);
        b.weapon.angle = -0.15f;
        b.weaponBehind = false;
    }
    switch (frame) {
        case 0:  // hands on the parapet, a foot on the fire step
            b.handN = {25.5f, kParapet};
            b.handF = {24.0f, kParapet - 0.5f};
            b.footN = {23.0f, kGround - 4.0f};
            b.neck = Offset(b.neck, 1.0f, 0);
            b.head = Offset(b.head, 1.6f, -0.3f);
            break;
        case 1:  // pulling up, the knee high
            b.hip = {20.0f, 17.0f};
            b.neck = {23.0f, 12.0f};
            b.head = {25.2f, 9.6f};
            b.handN = {26.0f, 18.0f};
            b.handF = {24.5f, 18.5f};
            b.footN = {24.0f, 21.5f};
            b.footF = {18.0f, kGround};
            break;
        case 2:  // over the lip on one knee
            b = Crouching(look.gear);
            // Takes over the slung weapon with its angle from frame 0. That call does not reach
            // this case, so it goes one level deep. The weapon is then placed again from the
            // crouching neck.
            b.weapon = ClimbingOut(look, 0).weapon;
            b.weaponBehind = look.gear != Gear::MachineGun;
            b.weapon.at = Offset(b.neck, -3.5f, 5.0f);
            if (look.gear == Gear::MachineGun) {
                b.weapon.at = Offset(b.neck, -5.0f, -0.5f);
            }
            b.neck = Offset(b.neck, 2.0f, 1.5f);
            b.head = Offset(b.head, 2.6f, 1.8f);
            b.handN = {27.0f, kGround - 0.5f};
            b.handF = {25.5f, kGround - 0.5f};
            break;
        default:  // up and away
            // Replaces the whole body, including weaponBehind, so in the last frame the weapon is
            // back in his hands.
            b = Walking(look, 1, PoseFrameCount(Pose::Walk));
            b.neck = Offset(b.neck, 1.0f, 0.8f);
            b.head = Offset(b.head, 1.2f, 0.8f);
            break;
    }
    // Has to follow the switch, which puts the near hand on the edge. In these two frames a gunner
    // keeps it on his gun and climbs with the other.
    if (look.gear == Gear::MachineGun && frame < 2) {
        b.handN = b.weapon.Along(6.5f, 1.5f);
    }
    return b;
}

// Runs from the hit to the fall on the back. The weapon has a place of its own in each frame,
// because it leaves the hands and falls separately.
Body Dying(const Look& look, int frame) {
    Body b = Standing(look.gear);
    const Gear g = look.gear;
    switch (frame) {
        case 0:  // hit: thrown back, arms flung, the weapon leaving the hands
            b.hip = Offset(b.hip, -0.5f, 0.3f);
            b.neck = Offset(b.neck, -2.0f, 0.5f);
            b.head = Offset(b.head, -2.8f, 0.4f);
            b.handN = Offset(b.neck, 3.5f, -3.0f);
            b.handF = Offset(b.neck, -2.5f, -3.5f);
            b.footN = {22.5f, kGround};
            b.weapon.at = Offset(b.neck, 3.0f, 1.0f);
            b.weapon.angle = -1.1f;
            break;
        case 1:  // knees buckling
            b.hip = {19.0f, 21.0f};
            b.neck = {16.0f, 15.5f};
            b.head = {14.5f, 12.8f};
            b.footN = {23.0f, kGround};
            b.footF = {21.0f, kGround};
            b.handN = {20.0f, 15.0f};
            b.handF = {13.0f, 18.0f};
            b.weapon.at = {22.0f, 20.0f};
            b.weapon.angle = -2.0f;
            break;
        case 2:  // falling backwards
            b.hip = {18.0f, 24.0f};
            b.neck = {12.0f, 20.5f};
            b.head = {9.8f, 18.6f};
            b.footN = {25.0f, kGround - 1.5f};
            b.footF = {23.5f, kGround};
            b.bootN = -0.6f;
            b.handN = {15.0f, 16.5f};
            b.handF = {8.0f, 22.0f};
            b.weapon.at = {23.0f, 25.5f};
            b.weapon.angle = -0.5f;
            break;
        default: {  // on the back; the last frame lies still
            // Frames 3 and 4 share one pose. In frame 3 the near foot and hand are still 2.5 and
            // 2.0 above the ground, and in frame 4 they have dropped to 0.5.
            const bool last = frame >= 4;
            b.hip = {18.0f, 25.4f};
            b.neck = {11.0f, 25.0f};
            b.head = {8.0f, 24.6f};
            b.footN = {26.5f, kGround - (last ? 0.5f : 2.5f)};
            b.footF = {25.5f, kGround - 0.3f};
            // A turn of nearly a quarter circle upwards, so the toes point at the sky while he
            // lies on his back.
            b.bootN = -kPi / 2 + (last ? 0.3f : 0.6f);
            b.bootF = -kPi / 2 + 0.3f;
            b.kneeN = last ? -1 : -1;
            b.kneeF = -1;
            b.handN = {14.0f, kGround - (last ? 0.5f : 2.0f)};
            b.handF = {7.5f, kGround - 0.5f};
            b.weapon.at = {21.0f, kGround - 0.6f};
            b.weapon.angle = 0.04f;
            b.elbowN = -1;
            break;
        }
    }
    if (g == Gear::MachineGun) {
        b.weapon.onLegs = false;
        // Needs the hip chosen in the switch above. The gun falls beside him for three frames,
        // tilting from -0.5 to -1.1, and then lies flat on the ground.
        b.weapon.at = frame < 3 ? Offset(b.hip, 3.0f, 0.0f) : Point{23.0f, kGround - 1.2f};
        b.weapon.angle = frame < 3 ? -0.5f - 0.3f * frame : 0.0f;
    }
    if (g == Gear::Pistol) {
        // The pistol stays with the near hand until the man is down.
        b.weapon.at = frame < 3 ? Offset(b.handN, 0, -0.5f) : Point{22.0f, kGround - 0.5f};
    }
    return b;
}

Body Throwing(const Look& look, int frame) {
    Body b = Standing(look.gear);
    b.footN = {24.0f, kGround};
    b.footF = {17.0f, kGround};
    const Held grenade = look.nation == Nation::German ? Held::StickGrenade : Held::MillsBomb;
    // The weapon hangs in the far hand.
    b.weapon.at = Offset(b.hip, -1.5f, -1.0f);
    b.weapon.angle = 0.55f;
    if (look.gear == Gear::MachineGun) {
        b.weapon.at = Offset(b.hip, -5.5f, 1.0f);
        b.weapon.angle = 0.15f;
    }
    b.handF = b.weapon.RearGrip();
    switch (frame) {
        case 0:  // winding up, leaning back
            b.neck = Offset(b.neck, -1.5f, 0.3f);
            b.head = Offset(b.head, -1.6f, 0.3f);
            // Measured from the neck after it has leaned back. In these cases the lean comes
            // first, or the arm would be set against the old position.
            b.handN = Offset(b.neck, -5.0f, -1.5f);
            b.props.push_back({grenade, Offset(b.handN, -0.5f, 0), kPi * 1.15f});
            break;
        case 1:  // over the head
            b.neck = Offset(b.neck, -0.5f, 0);
            b.head = Offset(b.head, -0.5f, 0);
            b.handN = Offset(b.neck, -1.0f, -6.0f);
            b.props.push_back({grenade, b.handN, -kPi * 0.6f});
            break;
        case 2:  // release
            b.neck = Offset(b.neck, 1.8f, 0.4f);
            b.head = Offset(b.head, 2.0f, 0.4f);
            b.handN = Offset(b.neck, 5.0f, -3.5f);
            // The grenade is already 3.5 ahead of the open hand and 2.0 above it; in the next
            // frame it is gone from the picture.
            b.props.push_back({grenade, Offset(b.handN, 3.5f, -2.0f), -0.6f});
            break;
        default:  // follow-through
            b.neck = Offset(b.neck, 2.2f, 1.0f);
            b.head = Offset(b.head, 2.5f, 1.0f);
            b.handN = Offset(b.neck, 4.0f, 4.5f);
            break;
    }
    // A stick grenade is placed by the end of its handle, a Mills bomb by its centre. Moving the
    // bomb 1.5 along its angle keeps it from being hidden by the hand: in the first frame that is
    // about 1.3 left and 0.7 up.
    if (grenade == Held::MillsBomb) {
        for (Prop& p : b.props) {
            p.at = Toward(p.at, p.angle, 1.5f);
        }
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// The mortar team: the gunner in front with the tube, the loader behind him with the bombs.

constexpr float kTeamFront = 6.0f;
// Both men are built in the same place and then moved apart: the loader by -10 and the gunner by
// kTeamFront - 4, which is 2, so twelve columns separate them.
constexpr float kTeamBack = -10.0f;

// Builds the poses in which the two men do different things. For all others it returns a frame
// without bodies, which tells BuildFrame to pose them as ordinary soldiers.
Frame MortarTeam(const Look& look, Pose pose, int frame) {
    Frame out;
    Look carrier = look;
    carrier.gear = Gear::MortarTube;
    Body loader;
    Body gunner;
    // Given in the gunner's coordinates before the team is moved apart; the shift at the end moves
    // the tube along with him.
    const Point tubeBase{27.0f, kGround - 1.2f};
    auto standingTube = [&](float angle) {
        Weapon w;
        w.gear = Gear::MortarTube;
        w.at = tubeBase;
        w.angle = angle;
        w.onLegs = true;
        w.legsTo = kGround;
        return w;
    };
    switch (pose) {
        case Pose::Walk: {
            gunner = Walking(carrier, frame, 6);
            gunner.weapon.gear = Gear::MortarTube;
            gunner.weapon.at = Offset(gunner.neck, -3.5f, 0.0f);
            gunner.weapon.angle = -0.35f;
            gunner.handN = gunner.weapon.Along(5.0f, 1.3f);
            // Three of six frames ahead, half a cycle, so the two men are not in step.
            loader = Walking(carrier, (frame + 3) % 6, 6);
            loader.weapon.gear = Gear::None;
            loader.handN = Offset(loader.hip, 2.0f, 3.5f);
            loader.props.push_back({Held::Crate, Offset(loader.handN, 0.5f, 1.5f), 0});
            break;
        }
        case Pose::Idle: {
            gunner = Idle(carrier, frame);
            gunner.weapon.at = {23.5f, kGround - 1.0f};
            gunner.weapon.angle = -kPi / 2 + 0.15f;
            gunner.handN = gunner.weapon.Along(5.5f, 0.6f);
            // Breathes in the frame in which the gunner does not. This works because Idle has just
            // two frames, 0 and 1.
            loader = Idle(carrier, 1 - frame);
            loader.weapon.gear = Gear::None;
            loader.handN = Offset(loader.hip, 1.0f, 3.0f);
            // Eight below the hip is row 25.6, which rounds to 26 and puts the bottom of the crate
            // on the ground at 27.
            loader.props.push_back({Held::Crate, Offset(loader.hip, 1.5f, 8.0f), 0});
            break;
        }
        case Pose::MortarDeploy: {
            gunner = Crouching(Gear::MortarTube);
            loader = Crouching(Gear::None);
            loader.props.push_back({Held::Crate, {24.0f, kGround - 1.0f}, 0});
            loader.handN = {23.0f, kGround - 3.0f};
            loader.handF = {22.0f, kGround - 3.0f};
            if (frame == 0) {
                gunner.weapon.at = Offset(gunner.neck, -3.0f, 0.0f);
                gunner.weapon.angle = -0.3f;
                gunner.handN = gunner.weapon.Along(5.0f, 1.3f);
                gunner.handF = Offset(gunner.hip, 2.0f, 1.0f);
            } else {
                // The tube rises frame by frame from the ground. The first entry is not reached,
                // since frame 0 has its own branch; the last is the angle used for idling and
                // firing, so the next pose starts without a jump. A longer animation needs more
                // entries here.
                const float angles[4] = {0, -0.25f, -0.8f, -1.12f};
                gunner.weapon = standingTube(angles[frame]);
                // The tube still lies on the ground in this frame, so baseplate and bipod are not
                // shown yet.
                if (frame == 1) {
                    gunner.weapon.onLegs = false;
                    gunner.weapon.at.y -= 0.3f;
                }
                gunner.handN = gunner.weapon.Along(5.5f, 1.0f);
                gunner.handF = gunner.weapon.Along(3.0f, 1.0f);
                gunner.neck = Offset(gunner.neck, 1.0f, 1.0f);
                gunner.head = Offset(gunner.head, 1.2f, 1.0f);
                if (frame == 3) {
                    loader.props.push_back({Held::MortarBomb, {23.0f, kGround - 5.0f}, -kPi / 2});
                    loader.handN = {23.0f, kGround - 4.5f};
                }
            }
            break;
        }
        case Pose::MortarIdle:
        case Pose::MortarFire: {
            gunner = Crouching(Gear::MortarTube);
            gunner.weapon = standingTube(-1.12f);
            gunner.handN = gunner.weapon.Along(4.0f, 1.0f);
            gunner.handF = gunner.weapon.Along(2.5f, 1.0f);
            gunner.neck = Offset(gunner.neck, 0.5f, 0.6f);
            gunner.head = Offset(gunner.head, 0.6f, 0.6f);
            loader = Crouching(Gear::None);
            loader.props.push_back({Held::Crate, {24.0f, kGround - 1.0f}, 0});
            loader.handN = {23.0f, 20.0f};
            loader.handF = {22.0f, 20.5f};
            // Has to stay the last prop added: firing removes the bomb with pop_back, and would
            // otherwise take the crate.
            loader.props.push_back({Held::MortarBomb, {23.0f, 19.0f}, -kPi / 2});
            if (pose == Pose::MortarIdle && frame == 1) {
                loader.neck.y += 0.6f;
                loader.head.y += 0.6f;
                gunner.neck.y += 0.6f;
                gunner.head.y += 0.6f;
            }
            if (pose == Pose::MortarFire) {
                const Point mouth = gunner.weapon.Muzzle();
                if (frame == 0) {
                    // The gunner drops the bomb into the muzzle.
                    gunner.neck = Offset(gunner.neck, 0.5f, -1.5f);
                    gunner.head = Offset(gunner.head, 0.5f, -1.5f);
                    gunner.handN = Offset(mouth, 0.0f, -1.8f);
                    gunner.handF = Offset(mouth, -1.2f, -1.5f);
                    // Held above the mouth of the tube with its nose down. The same bomb is taken
                    // from the loader in the next line, so it is not seen twice.
                    gunner.props.push_back({Held::MortarBomb, Offset(mouth, 0.0f, -2.8f), kPi / 2});
                    loader.props.pop_back();
                    loader.handN = {23.0f, kGround - 4.0f};
                } else {
                    // Fired: both duck with their hands on their ears.
                    gunner.neck = Offset(gunner.neck, -0.5f, 1.0f);
                    gunner.head = Offset(gunner.head, -0.8f, 1.2f);
                    gunner.handN = Offset(gunner.head, 0.5f, 0.5f);
                    gunner.handF = Offset(gunner.head, -0.5f, 0.8f);
                    loader.neck = Offset(loader.neck, 0, 0.8f);
                    loader.head = Offset(loader.head, -0.4f, 1.0f);
                    loader.handN = Offset(loader.head, 0.5f, 0.5f);
                    loader.props.pop_back();
                    // PoseFrameHasFlash names the same frame for this pose; the two have to be
                    // changed together.
                    gunner.flash = frame == 1;
                    out.smoke = true;
                    out.smokeAt = Offset(mouth, 0.5f, -2.0f);
                    // The smoke starts with the flash in frame 1, so its own count is one behind:
                    // 0 and then 1.
                    out.smokeFrame = frame - 1;
                }
            }
            break;
        }
        default: {
            // Other poses: both men do the same, each with his carbine.
            loader = Body{};
            gunner = Body{};
            // No bodies have been added at this point, and BuildFrame takes that as the sign to
            // use SoldierBody.
            return out;
        }
    }
    Shift(loader, kTeamBack, 0);
    Shift(gunner, kTeamFront - 4.0f, 0);
    out.bodies.push_back(loader);
    out.bodies.push_back(gunner);
    return out;
}

// Chooses the builder for a single man. Firing and reloading are passed on as their aiming pose
// plus a frame, so stances are kept in one place. The frame must lie within the pose's count.
Body SoldierBody(const Look& look, Pose pose, int frame) {
    switch (pose) {
        case Pose::Idle:
            return Idle(look, frame);
        case Pose::Walk:
            return Walking(look, frame, PoseFrameCount(Pose::Walk));
        case Pose::StandAim:
        case Pose::CrouchAim:
        case Pose::LieAim:
            return Aiming(look, pose, 0, false);
        case Pose::StandFire:
            return Aiming(look, Pose::StandAim, frame, frame == 0);
        case Pose::CrouchFire:
            return Aiming(look, Pose::CrouchAim, frame, frame == 0);
        case Pose::LieFire:
            return Aiming(look, Pose::LieAim, frame, frame == 0);
        case Pose::StandReload:
            return Reloading(look, Pose::StandAim, frame);
        case Pose::CrouchReload:
            return Reloading(look, Pose::CrouchAim, frame);
        case Pose::LieReload:
            return Reloading(look, Pose::LieAim, frame);
        case Pose::GetDown:
            return GettingDown(look, frame);
        case Pose::StandUp: {
            // The last frame is the idle pose, bent a little forward and down, which leads from
            // kneeling into standing.
            if (frame == 2) {
                Body b = Idle(look, 0);
                b.hip = Offset(b.hip, 0.5f, 1.5f);
                b.neck = Offset(b.neck, 1.5f, 2.0f);
                b.head = Offset(b.head, 1.8f, 2.0f);
                return b;
            }
            // Plays lying down backwards: frame 0 gives step 1 and frame 1 gives step 0.
            return GettingDown(look, 1 - frame);
        }
        case Pose::TrenchEnter:
            return EnteringTrench(look, frame);
        case Pose::TrenchStand:
        case Pose::TrenchCrouch:
        case Pose::TrenchFire:
        case Pose::TrenchCrouchFire:
            return InTrench(look, pose, frame);
        case Pose::ClimbOut:
            return ClimbingOut(look, frame);
        case Pose::Death:
            return Dying(look, frame);
        case Pose::MortarDeploy:
        case Pose::MortarIdle:
        case Pose::MortarFire: {
            // Without a tube, a soldier in these poses just waits crouched.
            Body b = Crouching(look.gear);
            ReloadWeapon(b, 0);
            if (look.gear == Gear::MachineGun) {
                // The reload set above does not suit a gun on a tripod, so the whole body is
                // replaced.
                b = MachineGunPosition(true, false, false);
            }
            return b;
        }
        case Pose::GrenadeThrow:
            return Throwing(look, frame);
        case Pose::Count:
            break;
    }
    return Standing(look.gear);
}

// Returns one man for most classes and two for the mortar team, with the rear man first in the
// list.
Frame BuildFrame(const Look& look, UnitClass cls, Pose pose, int frame) {
    if (cls == UnitClass::Mortar) {
        Frame team = MortarTeam(look, pose, frame);
        if (!team.bodies.empty()) {
            return team;
        }
        // In these poses both men use the class's own look, and so carry carbines.
        Body back = SoldierBody(look, pose, frame);
        Body front = back;
        if (pose == Pose::Walk) {
            back = SoldierBody(look, pose, (frame + 3) % PoseFrameCount(pose));
        }
        Shift(back, kTeamBack, 0);
        Shift(front, kTeamFront - 4.0f, 0);
        Frame out;
        out.bodies = {back, front};
        return out;
    }
    Frame out;
    out.bodies.push_back(SoldierBody(look, pose, frame));
    if (look.gear == Gear::MachineGun) {
        // Sizes for the machine gun and the pistol; other weapons keep 1.0, and the mortar's size
        // is chosen in PaintSoldierFrame.
        out.flashSize = 1.4f;
    }
    if (look.gear == Gear::Pistol) {
        out.flashSize = 0.7f;
    }
    return out;
}

// One row for each pose. The frame count is a promise to the builders, some of which index arrays
// with the frame number.
struct PoseInfo {
    Pose pose;
    std::string_view name;
    int frames;
};

// Looked up by position, so the rows must be in the order of the Pose values. With a row too few
// the last pose would have no name and no frames; with one too many the table does not compile.
constexpr std::array<PoseInfo, kPoseCount> kPoses = {{
    {Pose::Idle, "Idle", 2},
    {Pose::Walk, "Walk", 6},
    {Pose::StandAim, "StandAim", 1},
    {Pose::StandFire, "StandFire", 2},
    {Pose::StandReload, "StandReload", 3},
    {Pose::CrouchAim, "CrouchAim", 1},
    {Pose::CrouchFire, "CrouchFire", 2},
    {Pose::CrouchReload, "CrouchReload", 3},
    {Pose::LieAim, "LieAim", 1},
    {Pose::LieFire, "LieFire", 2},
    {Pose::LieReload, "LieReload", 3},
    {Pose::GetDown, "GetDown", 3},
    {Pose::StandUp, "StandUp", 3},
    {Pose::TrenchEnter, "TrenchEnter", 3},
    {Pose::TrenchStand, "TrenchStand", 2},
    {Pose::TrenchCrouch, "TrenchCrouch", 2},
    {Pose::TrenchFire, "TrenchFire", 2},
    {Pose::TrenchCrouchFire, "TrenchCrouchFire", 2},
    {Pose::ClimbOut, "ClimbOut", 4},
    {Pose::Death, "Death", 5},
    {Pose::MortarDeploy, "MortarDeploy", 4},
    {Pose::MortarIdle, "MortarIdle", 2},
    {Pose::MortarFire, "MortarFire", 3},
    {Pose::GrenadeThrow, "GrenadeThrow", 4},
}};

}  // namespace

// Gives 0 for a value outside the table, which PaintSoldierFrame checks before it clamps. Walk's
// count is also used by the builders, as the length of the stride cycle.
int PoseFrameCount(Pose pose) {
    const int i = static_cast<int>(pose);
    return i >= 0 && i < kPoseCount ? kPoses[i].frames : 0;
}

// Repeats what the builders decide with Body::flash, without building a figure. If a flash moves
// to another frame there, it has to move here too.
bool PoseFrameHasFlash(Pose pose, int frame) {
    switch (pose) {
        case Pose::StandFire:
        case Pose::CrouchFire:
        case Pose::LieFire:
        case Pose::TrenchFire:
        case Pose::TrenchCrouchFire:
            return frame == 0;
        case Pose::MortarFire:
            return frame == 1;
        default:
            return false;
    }
}

std::string_view NationName(Nation nation) {
    return nation == Nation::German ? "German" : "British";
}

std::string_view UnitClassName(UnitClass unitClass) {
    // In the order of the UnitClass values. The names are string literals, so the returned views
    // stay valid for the whole run of the program.
    static constexpr std::array<std::string_view, kUnitClassCount> kNames = {
        "Riflemen", "Marksman", "Machinegunner", "Mortar", "Officer", "Grenadier", "Assault"};
    const int i = static_cast<int>(unitClass);
    return i >= 0 && i < kUnitClassCount ? kNames[i] : std::string_view{};
}

std::string_view PoseName(Pose pose) {
    const int i = static_cast<int>(pose);
    return i >= 0 && i < kPoseCount ? kPoses[i].name : std::string_view{};
}

// Accepts any frame number: one past the end shows the last frame and a negative one the first.
Image PaintSoldierFrame(Nation nation, UnitClass unitClass, Pose pose, int frame) {
    const int count = PoseFrameCount(pose);
    // Clamping needs at least one frame, as an upper bound of -1 below the lower bound of 0 is not
    // allowed; without frames 0 is used.
    frame = count > 0 ? std::clamp(frame, 0, count - 1) : 0;
    const Look look = LookFor(nation, unitClass);
    const Frame f = BuildFrame(look, unitClass, pose, frame);
    Sketch sketch(kSoldierFrameWidth, kSoldierFrameHeight);
    for (size_t i = 0; i < f.bodies.size(); ++i) {
        // Both men share one sketch and differ by their base depth. The second starts at 20, above
        // the 14 that the first can reach.
        FigurePainter painter(sketch, look, static_cast<int>(i) * 20);
        painter.Paint(f.bodies[i]);
    }
    // From here on there are no depths, and whatever is drawn next covers the figures. Body parts
    // must be finished before this point.
    Canvas canvas(sketch.Resolve());
    // Flashes go on top, so only the front man's: the loader's would show through the gunner.
    if (!f.bodies.empty()) {
        const Body& b = f.bodies.back();
        if (b.flash) {
            const bool upward = b.weapon.gear == Gear::MortarTube;
            // The weapon already includes recoil and the shift of the team, so the flash meets the
            // barrel as drawn. A mortar's flash follows the tube's angle upwards.
            PaintMuzzleFlash(canvas, b.weapon.Muzzle(), b.weapon.angle,
                             upward ? 1.2f : f.flashSize);
        }
    }
    if (f.smoke) {
        PaintSmoke(canvas, f.smokeAt, 1.0f, f.smokeFrame);
    }
    return canvas.Take();
}

}  // namespace platform
