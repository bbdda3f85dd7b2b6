#!/usr/bin/env python3
"""Plays seeded freeplay battles of the built-in player against the computer opponent for every
battlefield size and difficulty, attacking from the left and from the right, and writes a table of
who won and how long the battles took.

    tools/balance_table.py build/nomansland [--battles 50] [--skill 0.5] [--jobs 6] [--out FILE]
                           [--lengths FILE]

Every battle must end with a winner before the time limit: a battle still running then is
reported as undecided (never as won or lost) and, like a runner that fails, makes the script exit
with status 1. --lengths writes every battle's size, difficulty, direction, seed, winner and length.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

SIZES = ["SizeSmallOff", "SizeMediumOff", "SizeLargeOff"]
DIFFICULTIES = ["DifficultyEasyOff", "DifficultyMediumOff", "DifficultyHardOff"]
NORMAL = ["CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn"]
SPECIALS = ["AbilityArtilleryOn", "CreateGrenadierOn"]
LIMIT = 1200  # game seconds: twenty minutes
LONG = 900  # no battle should run longer than this (fifteen minutes)
DIRECTIONS = ["AttackDirectionLeftOff", "AttackDirectionRightOff"]


def scenario(size, difficulty, direction, seed, skill):
    return {
        "seed": seed,
        "until": LIMIT,
        "freeplay": {
            "selectedSize": size,
            "selectedDifficulty": difficulty,
            "selectedDirection": direction,
            "activeNormalButtons": NORMAL,
            "activeSpecialButtons": SPECIALS,
        },
        "player": "bot",
        "bot": {"skill": skill},
    }


def run(binary, files, jobs):
    out = subprocess.run([binary, "battle", "--json", "--jobs", str(jobs)] + files,
                         capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("the runner failed (%d): %s" % (out.returncode, out.stderr.strip()))
    reports = json.loads(out.stdout)
    return reports if isinstance(reports, list) else [reports]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("binary")
    p.add_argument("--battles", type=int, default=50)
    p.add_argument("--skill", type=float, default=0.5)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--out")
    p.add_argument("--lengths", help="a CSV file for every battle's length")
    a = p.parse_args()
    rows, failures, every = [], [], []
    with tempfile.TemporaryDirectory() as work:
        for direction in DIRECTIONS:
            for size in SIZES:
                for difficulty in DIFFICULTIES:
                    files = []
                    for seed in range(1, a.battles + 1):
                        path = os.path.join(work, "%s-%s-%s-%d.json" %
                                            (direction, size, difficulty, seed))
                        with open(path, "w") as f:
                            json.dump(scenario(size, difficulty, direction, seed, a.skill), f)
                        files.append(path)
                    reports = run(a.binary, files, a.jobs)
                    won = lost = undecided = past = 0
                    times = []
                    for seed, r in enumerate(reports, 1):
                        every.append((direction[15:-3], size[4:-3], difficulty[10:-3], seed,
                                      r["winner"] or "undecided", r["time"]))
                        times.append(r["time"])
                        past += r["time"] > LONG
                        if r["winner"] is None:
                            undecided += 1
                            failures.append("%s %s %s seed %d: no winner after %s s" %
                                            (direction, size, difficulty, seed, r["time"]))
                            continue
                        won += r["winner"] == "player"
                        lost += r["winner"] == "computer"
                    times.sort()
                    median = times[len(times) // 2] if times else 0
                    rows.append((direction[15:-3].lower(), size[4:-3], difficulty[10:-3],
                                 len(reports), won, lost, undecided,
                                 100.0 * lost / max(1, len(reports)), median,
                                 max(times) if times else 0, past))
    lines = ["| from the | size | difficulty | battles | player won | computer won | undecided |"
             " computer's win rate | median length (s) | longest (s) | past %d s |" % LONG,
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        lines.append("| %s | %s | %s | %d | %d | %d | %d | %.0f %% | %.0f | %.0f | %d |" % r)
    table = "\n".join(lines)
    print(table)
    if a.out:
        with open(a.out, "w") as f:
            f.write(table + "\n")
    if a.lengths:
        with open(a.lengths, "w") as f:
            f.write("skill,direction,size,difficulty,seed,winner,seconds\n")
            for e in every:
                f.write("%s,%s,%s,%s,%d,%s,%.2f\n" % ((a.skill,) + e))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
