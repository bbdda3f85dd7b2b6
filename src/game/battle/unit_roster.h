#pragma once
// The soldiers or tanks in memory on this thread, so what counts units visits them, not every
// object of the scene. A unit joins when it is attached (Awake) and leaves when it is freed; the
// list's order follows joins and leaves, so only what does not depend on order may use it. A
// battle lives on one thread, and so does its roster.
#include <cstddef>
#include <vector>

namespace game {

template <class Unit>
class UnitRoster {
  public:
    // A unit's place in the roster, held by the unit itself.
    class Place {
      public:
        Place() = default;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place() { Leave(); }
        void Join(Unit& unit) {
            if (member) return;
            member = &unit;
            slot = Places().size();
            Places().push_back(this);
        }
        Unit* Member() const { return member; }

      private:
        void Leave() {
            if (!member) return;
            std::vector<Place*>& places = Places();
            places[slot] = places.back();
            places[slot]->slot = slot;
            places.pop_back();
            member = nullptr;
        }
        Unit* member = nullptr;
        std::size_t slot = 0;
    };

    static const std::vector<Place*>& All() { return Places(); }

  private:
    static std::vector<Place*>& Places() {
        thread_local std::vector<Place*> places;
        return places;
    }
};

}  // namespace game
