#pragma once
// The computer orders groups, never single soldiers, out of a trench. Every batch the spawner
// creates becomes a group; a group leaves only when all its members have settled in a trench, and
// a group that is still arriving is retried a few times over its life.
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/sequence.h"
#include "engine/world.h"

namespace game {

class AIGroup : public engine::Component {
  public:
    // A group gets three delayed checks over its whole life.
    static constexpr int kDelayedChecks = 3;

    int groupID = 0;
    std::vector<engine::ObjectHandle> soldiersInGroup;
    bool canGroupLeaveTrench = false;
    int tryLeavingTimes = 0;

    // Leaves now if every member has settled, else retries once a second.
    void TryLeaveTrench();
    bool CheckAllInTrench();
    void LeaveWhenAllInTrench();
    // Members that still exist and are alive.
    int LivingMembers() const;

    void Start() override;

  private:
    void Leave();
    engine::Sequence NumberMembers();
    engine::Sequence LeaveAfter(engine::ObjectHandle soldier, float seconds);
};

class AIGroups : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIGroups> current;
    // The next group number, from 0 in every battle: a restarted battle numbers its groups as a
    // fresh one does (a soldier not yet numbered reads group 0, so the numbers steer the battle).
    struct GroupIDTag {};
    static inline engine::WorldValue<GroupIDTag, int> groupID;

    std::vector<engine::Handle<AIGroup>> groups;

    AIGroup& AddGroup(std::vector<engine::ObjectHandle> soldierList);
    void CheckTrenchAllGroups();
    void CheckAlive();
    // The first living group with that number, or nullptr.
    AIGroup* FindGroup(int number) const;

    void Awake() override {
        current = this;
        groupID = 0;
    }
    void Start() override;
    void OnRemoved() override;

  private:
    engine::Sequence CleanUpAfter(double seconds);
    int enterListener = 0;
    int deathListener = 0;
};

// The group numbers of a trench's listed soldiers, each once, in list order.
std::vector<int> GroupNumbersInTrench(const engine::ObjectHandle& trenchObject);

}  // namespace game
