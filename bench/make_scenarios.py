#!/usr/bin/env python3
"""Writes the large battles the speed and memory figures are measured on (bench/scenarios/).

Each side brings its riflemen in squads of forty standing at the field's edge; the player taps every
trench every fifteen seconds so both sides walk in, take trenches and fight over them.
"""
import json
import os
import sys

SQUAD = 40


def battle(per_side, trenches, seed, until):
    gap = 10.0
    xs = [round((i - (trenches - 1) / 2) * gap, 2) for i in range(trenches)]
    width = abs(xs[0]) + 5.0
    units = []
    squads = (per_side + SQUAD - 1) // SQUAD
    for s in range(squads):
        count = min(SQUAD, per_side - s * SQUAD)
        # Squads stand side by side a little apart so the column stays short.
        offset = 0.3 * (s % 10) + 20.0 * (s // 10) / 10.0
        units.append({"class": "Riflemen", "side": "player", "x": -width - 1.5 - offset,
                      "count": count})
        units.append({"class": "Riflemen", "side": "ai", "x": width + 1.5 + offset,
                      "count": count})
    actions = []
    t = 15.0
    while t < until:
        for x in xs:
            actions.append({"at": t, "do": "tap", "x": x})
        t += 15.0
    return {"seed": seed, "until": until, "width": width, "trenches": xs, "units": units,
            "actions": actions}


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios")
    os.makedirs(here, exist_ok=True)
    wanted = {
        "five_hundred_a_side": battle(500, 7, 5, 300),
        "four_thousand_a_side": battle(4000, 15, 11, 120),
    }
    for name, scenario in wanted.items():
        with open(os.path.join(here, name + ".json"), "w") as f:
            json.dump(scenario, f, indent=1)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
