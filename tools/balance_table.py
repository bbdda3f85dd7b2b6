#!/usr/bin/env python3
"""Plays seeded freeplay battles of the built-in player against the computer opponent for every
battlefield size and difficulty and writes a table of who won and how long the battles took.

    tools/balance_table.py build/nomansland [--battles 50] [--skill 0.5] [--jobs 8] [--out FILE]

Every battle must end with a winner before the time limit; a battle that does not, or a runner
that fails, is reported and makes the script exit with status 1.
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


def scenario(size, difficulty, seed, skill):
    return {
        "seed": seed,
        "until": LIMIT,
        "freeplay": {
            "selectedSize": size,
            "selectedDifficulty": difficulty,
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
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--out")
    a = p.parse_args()
    rows, failures = [], []
    with tempfile.TemporaryDirectory() as work:
        for size in SIZES:
            for difficulty in DIFFICULTIES:
                files = []
                for seed in range(1, a.battles + 1):
                    path = os.path.join(work, "%s-%s-%d.json" % (size, difficulty, seed))
                    with open(path, "w") as f:
                        json.dump(scenario(size, difficulty, seed, a.skill), f)
                    files.append(path)
                reports = run(a.binary, files, a.jobs)
                won = lost = 0
                times = []
                for seed, r in enumerate(reports, 1):
                    if r["winner"] is None:
                        failures.append("%s %s seed %d: no winner after %s s" %
                                        (size, difficulty, seed, r["time"]))
                        continue
                    won += r["winner"] == "player"
                    lost += r["winner"] == "computer"
                    times.append(r["time"])
                times.sort()
                median = times[len(times) // 2] if times else 0
                rows.append((size[4:-3], difficulty[10:-3], len(reports), won, lost,
                             100.0 * lost / max(1, len(reports)), median,
                             max(times) if times else 0))
    lines = ["| size | difficulty | battles | player won | computer won | computer's win rate |"
             " median length (s) | longest (s) |",
             "|---|---|---|---|---|---|---|---|"]
    for r in rows:
        lines.append("| %s | %s | %d | %d | %d | %.0f %% | %.0f | %.0f |" % r)
    table = "\n".join(lines)
    print(table)
    if a.out:
        with open(a.out, "w") as f:
            f.write(table + "\n")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
