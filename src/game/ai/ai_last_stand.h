#pragma once
// The computer's last stand: pushed back to the trench at its own edge, it is fed from just
// behind that trench while the player's men walk the length of the field, so a battle there can
// swing back and forth for ever. Held there for long in a long battle, the last line runs short
// of men: its ordinary recharges lengthen the longer it has been pinned, and shorten again once
// it holds a trench further out. A short battle never feels it, so the levels play as tuned; a
// battle past twelve minutes tires the computer wherever it stands.

namespace game {

class AIValues;

class AILastStand {
  public:
    // Battle seconds before pinned time counts: on a small field the computer holds only its
    // last trench much of any battle, and a battle this short is no stalemate.
    static constexpr double kLongBattle = 300;
    // Seconds pinned before the recharges lengthen, over which the extra wait grows to its full
    // size, and that full size: within a minute and a half riflemen that came every three
    // seconds come every fifteen (measured on levels 23 to 26 on hard: from a minute pinned and
    // over two, 5 of 160 battles still ran past 15 minutes; with these, none).
    static constexpr double kFrom = 30;
    static constexpr double kGrowth = 60;
    static constexpr float kMaxExtraWait = 12;
    // Battle seconds after which the computer's side tires wherever its front stands, and over
    // which the same extra wait grows: a battle this long is a stalemate, held in the middle of
    // the field as well as at its edge, and must end before a quarter of an hour.
    static constexpr double kTiresFrom = 720;
    static constexpr double kTiring = 60;

    // Time passes pinned or not: pinned in a long battle it adds up, otherwise it runs back down
    // to nothing.
    void Advance(bool pinned, double seconds);
    // Seconds added to every ordinary recharge now.
    float ExtraWait() const;
    double PinnedSeconds() const { return pinned; }

  private:
    double battle = 0;
    double pinned = 0;
};

// Whether the computer holds no trench but the one at its own edge: that one is its front, or
// it holds none and the player's front is that trench or the one next to it.
bool PinnedToLastTrench(const AIValues& values);

}  // namespace game
