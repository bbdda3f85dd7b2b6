#!/usr/bin/env python3
"""Plays every campaign level N times per difficulty with the bot at a weak and a strong skill,
attacking from the left (as the campaign does) and from the right (the same level with the sides
swapped), through the headless runner's parallel battles, and writes the bot's results and every
battle's length per level into docs/balance.md, with a chart per direction in docs/balance.png
and docs/balance_right.png and every battle in docs/balance_battles.csv.

Usage: tools/balance.py [--runner build/nomansland] [--runs 8] [--jobs 6]
                        [--levels 20-26] [--print]

--levels plays only some levels and --print shows the tables instead of writing the page, for
quick rounds while tuning; the page is always written from all levels.
"""
import argparse
import itertools
import json
import os
import statistics
import struct
import subprocess
import tempfile
import zlib

LEVELS = range(1, 27)
DIFFICULTIES = {1: "easy", 2: "medium", 3: "hard"}
SKILLS = {"weak": 0.3, "strong": 0.9}
# The specials with the level they arrive on, strongest in the bot's hands first (measured on
# levels 5 to 26 with every pair: the mortar team wins most, then assault troops, the strafing
# run, the artillery strike and grenadiers; the tank least, as it draws every gun and ability on
# the field); the bot takes the two strongest it has, as a player learns to.
SPECIALS = [(11, "CreateMortarOn"), (8, "CreateAssaultOn"), (17, "AbilityPlaneOn"),
            (14, "AbilityArtilleryOn"), (5, "CreateGrenadierOn"), (20, "CreateTankOn")]
BANDS = [(1, 5), (6, 10), (11, 15), (16, 19), (20, 22), (23, 26)]
# Upgrade points come after winning each even level up to 22; a player spends them as they come.
# Only "Soldier" (every unit button recharges a second sooner) changes a battle, and it sits
# behind "Health", so a player who wants it buys those two first.
UPGRADES = ["Health", "Soldier", "Helmet", "Rifle", "Officer", "Machinegun", "Grenade", "Target",
            "Marksman", "Artillery", "Tank"]
SHAPING = """## How the curve is shaped

Measured while tuning (8 to 32 runs per setting; the table above is the final measure), the mortar team decides most fights: with a
mortar and assault troops the bot beat a computer without one everywhere, and a strong bot won
nine battles in ten or more against the computer's mortar beside its strafing run or artillery
strike on any field we tried while the computer's recharges stayed at or above the base waits.
What breaks a strong player is a computer that recharges faster than the base waits, so from
level 11 the levels' additions go below 0 (the level file refuses anything below -9 s, so
riflemen never wait less than a second):

- Riflemen's recharge is the sharpest lever. On level 26 with the other classes at 0, riflemen
  at -6 s left the strong bot 100/94/84% (easy/medium/hard), at -7 s 84/94/47%, at -9 s 62/28/3%
  (all four classes). Because the difficulty's 3 or 2 seconds weigh against a recharge of only a
  few seconds, riflemen alone open a wide gap between easy and hard.
- Machine gunners', marksmen's and officers' recharges (15 to 21 s base) barely tell alone (0/-9
  s: 100/100/83%), but beside fast riflemen they narrow that gap: riflemen -6 s with the others
  at -9 s gave 92/75/58%, and on hard 42% of the strong bot's battles reached the cut against
  83% with riflemen at -8 s and the others at -5 s (24 runs).
- The computer's specials: with riflemen at -6 s and the others at -3 s, its mortar beside the
  strafing run won most (100/97/73%), beside the artillery strike about as much; any mix without
  the mortar, or mortar with assault troops or a tank, let the strong bot win nearly every battle.
  The levels keep the mortar from 11, then the artillery strike from 14 and the strafing run from
  17, each on the level the player gets it.
- Fields: dense trenches (9 or 10 on a field 22 to 24 wide) made every difficulty harder and
  closed the gap between them, but most battles of both bots then ran to the cut, so the fields
  stay at 3 to 7 trenches, 15 to 25 wide; level 14 is 24 wide so that no battle is won in under a
  minute.

So levels 1 to 10 keep their shape (no specials on 1 to 4, then grenadiers and assault troops;
the additions fall from 11 s to 0 s on level 10); from level 11 the riflemen's addition falls
from -1 to -7 s and the other classes' from -3 to -9 s, restarting a notch easier when the
artillery strike takes the tank's place (14) and on the second map (19). Rain is random in every campaign battle, so the levels' rain only
tells the story.

What that gave when the levels were tuned (20 runs a cell, battles cut at 900 s and counted as
lost, from the left only): the strong bot won 97 to 100% of levels 1 to 15 (band averages),
falling to 57 to 90% on 23 to 26 (hard 25% on level 26); the weak bot 92 to 99% of levels 1 to
10, 48 to 61% of 11 to 15 and 4 to 20% from 16 on. Most of the strong bot's "losses" there were
battles still running at the cut.

## Long battles

Measured again once the computer read the field from either edge (its front had been its
lowest-numbered trench, from the right its rearmost, so its attack strike fell on its own men),
the player's confirmed strikes stopped moving to a later tap, a manned computer front that has
not attacked for a minute grows impatient (each decision then attacks with a chance rising to
certain over two minutes), and the bot presses home sooner (every ready button from the fifth
minute, every front of two or more from the seventh, where it waited to the eighth and the
thirteenth). The same 20 runs a cell before these changes, from the left, with the same 1200 s
cut: the strong bot won 1536 of its 1560 battles, lost 9 and left 15 undecided, and 77 of them
ran past 900 s; the weak bot won 1063, lost 311, left 186 undecided and ran past 900 s in 381.
After (measured with the trench and soldier mends of the same round merged): the strong bot's
battles past 900 s fell to 12 from the left and 21 from the right (24 of the 33 on levels 23 to
26, 27 on hard; 4 and 7 undecided); the weak bot's to 201 and 218. What still ran long was a
tug of war at the computer's last trench on the hardest levels: its riflemen came every three
seconds from the edge just behind that trench, while the player's walked the length of the
field, and the men the player sent there were shot down as they arrived.

A real player is stuck there too, so the computer now has a last stand (see
[the opponent](opponent.md)): past the fifth minute of a battle, time it spends holding no
trench but the one at its own edge counts (time holding one further out counts back), and from
half a minute so counted its ordinary recharges lengthen, by up to 12 s a minute later. A battle
shorter than five minutes never feels it. With it (tables above, the same seeds): the strong
bot's battles past 900 s fell from 12 to 1 from the left and from 21 to 1 from the right, none
undecided (it won 1551 and 1549, against 1545 and 1541); the two left are level 1 on hard from
the left (lost at 920 s) and level 7 on easy from the right (won at 1106 s), neither a fight at
the computer's last trench. The weak bot's fell from 201 to 113 and from 218 to 106, its
undecided from 114 to 46 and from 125 to 44. Its band averages still fall (or hold) from band
to band, hard below easy and medium from level 6 on; it wins more of the last levels than before (23 to 26:
59, 61 and 41% from the left, against 46, 45 and 24%; 56, 59 and 38% from the right, against
40, 44 and 18%), as its long battles there now end. The strong bot's win rates are about as they were, and of its
132 medians on levels 1 to 22 all but 7 (by at most 40 s, on levels 16 to 22) too.

Tried and dropped while measuring levels 23 to 26 on hard (20 seeds, both directions, 160
battles, 19 of them past 900 s before): the bot gathering six men before the computer's last
trench and going in together (at least 30 past 900 s: the gathering men were worn down by the
computer's attacks before they were six); the last stand counted from the first second of a
battle (on the medium freeplay field the computer holds only its last trench for much of any
battle, and the weakest player then won every hard battle of the bot tests); a milder last stand
(from a minute, up to 12 s over two minutes: 5 past 900 s, against none now).
Measured again (the same seeds) after two more changes. Once its front had stood for long, or
the battle had passed its seventh minute, the built-in player sent its front's men in ones and
twos against a trench of ten: they were shot down as they arrived, and with the player's men
always out in the open the computer never left that trench (level 1 on hard from the left, lost
at 920 s; level 7 on easy from the right, won at 1106 s; the freeplay battle of 932 s). It now
sends nobody against a trench holding more than twice its front's men. That alone ended those
three (at 586, 711 and 671 s) but moved the long battles elsewhere: the strong bot's past 900 s
went from 1 and 1 to 1 (undecided at the cut, level 10 on hard) and 2, the weak bot's from 113
and 106 to 125 and 155, for a front held in the middle of the field could stand as long as one
at the computer's edge. So past the twelfth minute the computer now tires wherever its front
stands: its ordinary recharges lengthen by up to 12 s over a minute, as in the last stand (see
[the opponent](opponent.md)). With both (tables above): no battle of the strong bot ran past
900 s in either direction (the longest 875 s from the left, 872 s from the right; it won 1551
and 1550 of 1560, against 1551 and 1549); 256 of its 3120 battles changed, and of its 132
medians on levels 1 to 22 one moved (by 10 s), of the 24 on levels 23 to 26 ten (by at most
33 s). The weak bot's battles past 900 s went from 113 and 106 to 83 and 111, its undecided from
46 and 44 to 9 and 21. It wins more of the late levels, whose long battles now end (23 to 26: 69,
68 and 51% from the left, against 59, 61 and 41%; 64, 59 and 50% from the right, against 56, 59
and 38%; 20 to 22 up by 1 to 8 points); its band averages still fall (or hold) from band to
band, and hard stays below easy and medium from level 6 on.
"""
# Game seconds a battle may run; one still running then is undecided (neither won nor lost).
UNTIL = 1200
# No battle of a capable player should run longer than this.
LONG = 900
DIRECTIONS = {"left": "AttackDirectionLeftOff", "right": "AttackDirectionRightOff"}


def run_battles(runner, jobs, scenarios):
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for i, s in enumerate(scenarios):
            path = os.path.join(work, f"{i}.json")
            with open(path, "w") as f:
                json.dump(s, f)
            paths.append(path)
        out = subprocess.run([runner, "battle", *paths, "--jobs", str(jobs), "--json"],
                             check=True, capture_output=True, text=True).stdout
    reports = json.loads(out)
    return reports if isinstance(reports, list) else [reports]


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# A 3 by 5 pixel font for the chart's labels.
GLYPHS = {"0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
          "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
          "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
          "9": "111101111001111", "%": "101001010100101", "s": "000011010001110",
          " ": "000000000000000"}
COLORS = {("weak", 1): (120, 180, 120), ("weak", 2): (200, 170, 80), ("weak", 3): (200, 90, 80),
          ("strong", 1): (40, 120, 40), ("strong", 2): (150, 110, 20),
          ("strong", 3): (150, 30, 20)}


def chart(path, rates, lengths):
    """Two panels over the levels, one line per skill and difficulty: the win rate above and
    the median battle length (up to the cut) below."""
    w, panel, left, right, gap = 780, 240, 44, 16, 30
    h = 2 * panel + 2 * gap + 14
    px = [[(250, 248, 240)] * w for _ in range(h)]

    def dot(x, y, color, r=0):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if 0 <= x + dx < w and 0 <= y + dy < h:
                    px[y + dy][x + dx] = color

    def text(x, y, label, color=(70, 70, 70)):
        for ch in label:
            bits = GLYPHS[ch]
            for k, bit in enumerate(bits):
                if bit == "1":
                    for sy in range(2):
                        for sx in range(2):
                            dot(x + 2 * (k % 3) + sx, y + 2 * (k // 3) + sy, color)
            x += 8

    def level_x(level):
        return left + int((level - 1) * (w - left - right) / 25)

    def draw(top, values, top_value, labels):
        bottom = top + panel
        for level in LEVELS:
            for y in range(top, bottom, 4):
                px[y][level_x(level)] = (222, 217, 207)
        for q, label in enumerate(labels):
            y = bottom - int(q / (len(labels) - 1) * panel)
            for x in range(left, w - right + 1):
                px[y][x] = (200, 195, 185) if q else (90, 90, 90)
            text(left - 8 * len(label) - 4, y - 5, label)
        for key, color in COLORS.items():
            prev = None
            for level in LEVELS:
                x = level_x(level)
                y = bottom - int(min(values[key][level], top_value) / top_value * panel)
                if prev:
                    steps = max(abs(x - prev[0]), abs(y - prev[1]), 1)
                    for st in range(steps + 1):
                        dot(prev[0] + (x - prev[0]) * st // steps,
                            prev[1] + (y - prev[1]) * st // steps, color,
                            0 if key[0] == "weak" else 1)
                dot(x, y, color, 2)
                prev = (x, y)

    draw(gap, rates, 1.0, ["0%", "50%", "100%"])
    medians = {k: {l: statistics.median(v) for l, v in per.items()} for k, per in lengths.items()}
    draw(2 * gap + panel, medians, UNTIL, ["0s", f"{UNTIL // 2}s", f"{UNTIL}s"])
    for level in (1, 5, 10, 15, 20, 26):
        label = str(level)
        text(level_x(level) - 4 * len(label) + 1, h - 14, label)
    write_png(path, w, h, px)


def specials_for(skill_name, level, run):
    """A strong player takes the two strongest specials he has; a weak one does not know them
    apart and takes any two, so his runs go through every pair in turn."""
    have = [name for at, name in SPECIALS if at <= level]
    if skill_name == "strong" or len(have) <= 2:
        return have[:2]
    pairs = list(itertools.combinations(have, 2))
    return list(pairs[run % len(pairs)])


def upgrades_before(level):
    """The upgrades a player owns on reaching the level."""
    points = min(level - 1, 22) // 2
    return {name: 1 for name in UPGRADES[:points]}


def parse_levels(text):
    levels = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        levels += range(int(first), int(last or first) + 1)
    if not levels or any(l not in LEVELS for l in levels):
        raise argparse.ArgumentTypeError("levels run from 1 to 26")
    return sorted(set(levels))


def cell(results):
    """won-lost-undecided / median length / longest battle, in seconds."""
    won = sum(1 for w, _ in results if w == "player")
    lost = sum(1 for w, _ in results if w == "computer")
    times = [t for _, t in results]
    return f"{won}-{lost}-{len(results) - won - lost} / {statistics.median(times):.0f} / {max(times):.0f}"


def table(levels, results, skills=tuple(SKILLS)):
    lines = ["| Level | " + " | ".join(
        f"{s} {DIFFICULTIES[d]}" for s in skills for d in DIFFICULTIES) + " |",
        "|---|" + "---|" * (len(skills) * len(DIFFICULTIES))]
    for level in levels:
        cells = [cell(results[(s, d, level)]) for s in skills for d in DIFFICULTIES]
        lines.append(f"| {level} | " + " | ".join(cells) + " |")
    return lines


def rate(results):
    return sum(1 for w, _ in results if w == "player") / len(results)


def bands(levels, results, skills=tuple(SKILLS)):
    lines = ["| Levels | " + " | ".join(f"{s} {DIFFICULTIES[d]}" for s in skills
                                       for d in DIFFICULTIES) + " |",
             "|---|" + "---|" * (len(skills) * len(DIFFICULTIES))]
    for first, last in BANDS:
        inside = [l for l in levels if first <= l <= last]
        if not inside:
            continue
        cells = [statistics.mean(rate(results[(s, d, l)]) for l in inside)
                 for s in skills for d in DIFFICULTIES]
        lines.append(f"| {first}-{last} | " + " | ".join(f"{c:.0%}" for c in cells) + " |")
    return lines


def summary(results, skill):
    """Won, lost and undecided battles of one skill, how many ran past LONG, and the longest."""
    every = [r for (s, _, _), per in results.items() if s == skill for r in per]
    won = sum(1 for w, _ in every if w == "player")
    lost = sum(1 for w, _ in every if w == "computer")
    past = sum(1 for _, t in every if t > LONG)
    return (f"{skill}: {len(every)} battles, {won} won, {lost} lost, "
            f"{len(every) - won - lost} undecided at {UNTIL} s; {past} ran past {LONG} s; "
            f"the longest {max(t for _, t in every):.0f} s")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    p = argparse.ArgumentParser()
    p.add_argument("--runner", default=os.path.join(root, "build", "nomansland"))
    p.add_argument("--runs", type=int, default=8)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--levels", type=parse_levels, default=list(LEVELS),
                   help="levels to play, such as 20-26 or 1,4,9 (only printed unless all)")
    p.add_argument("--directions", default="left,right",
                   help="left, right or both (left,right)")
    p.add_argument("--skills", default=",".join(SKILLS), help="weak, strong or both")
    p.add_argument("--print", action="store_true", help="print the tables, write nothing")
    a = p.parse_args()
    directions = [d for d in a.directions.split(",") if d]
    skills = [k for k in a.skills.split(",") if k]
    if any(d not in DIRECTIONS for d in directions) or any(k not in SKILLS for k in skills):
        p.error("directions are left and right, skills weak and strong")
    write = (not a.print and a.levels == list(LEVELS) and directions == list(DIRECTIONS)
             and skills == list(SKILLS))
    keys, scenarios = [], []
    for direction in directions:
        for skill_name in skills:
            for d in DIFFICULTIES:
                for level in a.levels:
                    for run in range(a.runs):
                        keys.append((direction, skill_name, d, level, 1000 + run))
                        scenario = {"seed": 1000 + run, "until": UNTIL, "campaignLevel": level,
                                    "campaignSpecials": specials_for(skill_name, level, run),
                                    "player": "bot", "bot": {"skill": SKILLS[skill_name]},
                                    "prefs": {"CampaignDifficulty": d, **upgrades_before(level)}}
                        if direction == "right":
                            scenario["direction"] = DIRECTIONS[direction]
                        scenarios.append(scenario)
    reports = run_battles(a.runner, a.jobs, scenarios)
    results = {direction: {} for direction in directions}
    for key, r in zip(keys, reports):
        results[key[0]].setdefault(key[1:4], []).append((r.get("winner"), r.get("time", UNTIL)))
    if not write:
        present = [k for k in SKILLS if k in skills]
        for direction in directions:
            per = results[direction]
            print(f"## from the {direction}")
            print("\n".join(table(a.levels, per, present) + [""] + bands(a.levels, per, present)))
            for k in present:
                print(summary(per, k))
        for key, r in zip(keys, reports):
            if r.get("time", UNTIL) > LONG:
                print("past", LONG, "s:", *key, r.get("winner") or "undecided", r.get("time"))
        return
    for direction, png in (("left", "balance.png"), ("right", "balance_right.png")):
        per = results[direction]
        rates = {(s, d): {l: rate(per[(s, d, l)]) for l in LEVELS} for s in SKILLS
                 for d in DIFFICULTIES}
        lengths = {(s, d): {l: [t for _, t in per[(s, d, l)]] for l in LEVELS} for s in SKILLS
                   for d in DIFFICULTIES}
        chart(os.path.join(root, "docs", png), rates, lengths)
    with open(os.path.join(root, "docs", "balance_battles.csv"), "w") as f:
        f.write("direction,skill,difficulty,level,seed,winner,seconds\n")
        for key, r in zip(keys, reports):
            f.write(f"{key[0]},{key[1]},{DIFFICULTIES[key[2]]},{key[3]},{key[4]},"
                    f"{r.get('winner') or 'undecided'},{r.get('time', UNTIL):.2f}\n")
    lines = ["# Campaign balance", "",
             "Regenerate with (from a release build, `scripts/build.sh release`):", "",
             "    tools/balance.py --runs " + str(a.runs) + " --jobs 6", "",
             "The bot plays every campaign level " + str(a.runs) + " times per difficulty and "
             "direction (seeds 1000 onwards, battles cut at " + str(UNTIL) + " s; a battle "
             "still running then is undecided, neither won nor lost), at a weak (skill 0.3) and "
             "a strong (skill 0.9) hand, attacking from the left as the campaign does and from "
             "the right (the same level with the sides swapped, which the campaign never "
             "plays; it measures the computer opponent both ways). The strong bot takes the "
             "two strongest specials it has into the level (mortar, assault, strafing run, "
             "artillery, grenadiers, tank, as measured); the weak one goes through every pair "
             "of the specials it has, one pair a run. Both own the upgrades a player has bought "
             "by then (a point after every even level up to 22, \"Health\" and \"Soldier\" "
             "first). Each cell: battles won-lost-undecided by the bot / median battle length / "
             "longest battle, in seconds; every battle with its length is in "
             "[balance_battles.csv](balance_battles.csv). `--levels 20-26 --print` plays a few "
             "levels and prints their tables while tuning.", ""]
    for direction in DIRECTIONS:
        per = results[direction]
        png = "balance.png" if direction == "left" else "balance_right.png"
        lines += [f"## Attacking from the {direction}", "",
                  f"![win rate and median battle length per level]({png})", "",
                  "Above: the win rate per level; below: the median battle length (the cut at "
                  "the top). Light lines: the weak bot; dark: the strong one; green easy, amber "
                  "medium, red hard.", ""]
        lines += table(list(LEVELS), per) + ["", "Win rate per band of levels:", ""]
        lines += bands(list(LEVELS), per) + [""]
        lines += ["- " + summary(per, s) for s in SKILLS] + [""]
    lines += SHAPING.rstrip("\n").split("\n")
    with open(os.path.join(root, "docs", "balance.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote docs/balance.md, docs/balance.png, docs/balance_right.png and "
          "docs/balance_battles.csv")


if __name__ == "__main__":
    main()
