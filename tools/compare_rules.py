#!/usr/bin/env python3
"""Measures the battle's rules over many seeded battles, to compare two builds of the game.

    compare_rules.py run BINARY OUT.json [SEED_SHIFT]
                                            plays every battle of the set (each seed moved by
                                            SEED_SHIFT), writes their figures
    compare_rules.py table A.json[,A2.json...] B.json[,B2.json...]
                                            totals of both sides (kill and hit rates, battle
                                            lengths, winners, fights); a side may join several
                                            runs, and two runs of one build with other seeds
                                            show the noise
    compare_rules.py diverge BINARY_A BINARY_B
                                            plays every battle with both builds and finds the
                                            first event where their streams part; fails unless
                                            that is always a shot at another enemy (the pick),
                                            never a fight, an enemy in reach or anything else
    compare_rules.py same A.json B.json     the battles whose fights (enemy in reach, fight begun,
                                            fight ended: per soldier, in order, with their times)
                                            are identical in both runs, and the first difference
                                            of the others

The set: freeplay battles of the built-in player against the computer (three field sizes, three
difficulties, strong and weak play, one seed each) and the stored scenarios. Each battle is played
by the headless runner with its event stream; nothing is random outside the game's seed.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLASSES = ["Riflemen", "Grenadier", "Machinegunner", "Marksman", "Officer", "Assault", "Mortar",
           "Tank"]
FIGHT_EVENTS = ("reachBegin", "reachEnd", "fightBegin", "fightEnd")


def battle_set(shift):
    battles = {}
    sizes = ["SizeSmallOff", "SizeMediumOff", "SizeLargeOff"]
    levels = ["DifficultyEasyOff", "DifficultyMediumOff", "DifficultyHardOff"]
    n = 0
    for size in sizes:
        for level in levels:
            for skill in (0.9, 0.3):
                for _ in range(2):
                    n += 1
                    battles[f"freeplay_{n:02d}"] = {
                        "seed": 100 + n + shift,
                        "until": 600,
                        "freeplay": {
                            "selectedSize": size,
                            "selectedDifficulty": level,
                            "activeNormalButtons": ["CreateRiflemenOn", "CreateMachinegunnerOn",
                                                    "CreateMarksmanOn", "CreateOfficerOn"],
                            "activeSpecialButtons": ["AbilityArtilleryOn", "CreateGrenadierOn"],
                        },
                        "player": "bot",
                        "bot": {"skill": skill},
                    }
    for folder in ("data/scenarios", "tests/data/battles"):
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if not name.endswith(".json") or name.endswith(".report.json"):
                continue
            if name.startswith("screen_"):
                continue  # still pictures for the window, not battles
            with open(os.path.join(ROOT, folder, name)) as f:
                scenario = json.load(f)
            scenario["seed"] = scenario.get("seed", 0) + shift
            battles[f"{os.path.basename(folder)}_{name[:-5]}"] = scenario
    return battles


def play(binary, name, scenario):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name + ".json")
        events = os.path.join(tmp, name + ".events.jsonl")
        with open(path, "w") as f:
            json.dump(scenario, f)
        out = subprocess.run([binary, "battle", path, "--json", "--events", events],
                             capture_output=True, text=True, check=True, cwd=ROOT)
        report = json.loads(out.stdout)
        figures = {
            "winner": report.get("winner"),
            "time": report.get("time"),
            "deaths": {},
            "shots": {},
            "hits": {},
            "fights": {},
        }
        with open(events) as f:
            for line in f:
                e = json.loads(line)
                kind = e["type"]
                if kind == "death":
                    figures["deaths"][e["class"]] = figures["deaths"].get(e["class"], 0) + 1
                elif kind == "shot":
                    c = e["class"]
                    figures["shots"][c] = figures["shots"].get(c, 0) + 1
                    figures["hits"][c] = figures["hits"].get(c, 0) + (1 if e["hit"] else 0)
                elif kind in FIGHT_EVENTS:
                    figures["fights"].setdefault(str(e["id"]), []).append([kind, e["t"]])
        return name, figures


def run(binary, out_path, shift):
    battles = battle_set(shift)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for name, figures in pool.map(lambda kv: play(binary, *kv), battles.items()):
            results[name] = figures
    with open(out_path, "w") as f:
        json.dump(results, f, indent=1, sort_keys=True)
    print(f"{len(results)} battles written to {out_path}")


def totals(results):
    t = {"battles": len(results), "player wins": 0, "game seconds": 0.0, "deaths": {}, "shots": {},
         "hits": {}, "fight begins": 0, "fight ends": 0, "reach begins": 0}
    for r in results.values():
        t["player wins"] += r["winner"] == "player"
        t["game seconds"] += r["time"] or 0
        for key in ("deaths", "shots", "hits"):
            for c, v in r[key].items():
                t[key][c] = t[key].get(c, 0) + v
        for events in r["fights"].values():
            for kind, _ in events:
                t["fight begins"] += kind == "fightBegin"
                t["fight ends"] += kind == "fightEnd"
                t["reach begins"] += kind == "reachBegin"
    return t


def load_side(paths):
    joined = {}
    for i, path in enumerate(paths.split(",")):
        for name, figures in json.load(open(path)).items():
            joined[f"{i}:{name}"] = figures
    return joined


def table(a_path, b_path):
    a, b = (totals(load_side(p)) for p in (a_path, b_path))
    rows = [("battles", a["battles"], b["battles"]),
            ("player wins", a["player wins"], b["player wins"]),
            ("game seconds", f"{a['game seconds']:.0f}", f"{b['game seconds']:.0f}"),
            ("enemies coming into reach", a["reach begins"], b["reach begins"]),
            ("fights begun", a["fight begins"], b["fight begins"]),
            ("fights ended", a["fight ends"], b["fight ends"])]
    for c in CLASSES:
        if c not in a["deaths"] and c not in b["deaths"] and c not in a["shots"]:
            continue
        rows.append((f"deaths: {c}", a["deaths"].get(c, 0), b["deaths"].get(c, 0)))
    for c in CLASSES:
        if c not in a["shots"] and c not in b["shots"]:
            continue

        def rate(t):
            s = t["shots"].get(c, 0)
            return f"{t['hits'].get(c, 0) / s:.3f} of {s}" if s else "-"
        rows.append((f"hit rate: {c}", rate(a), rate(b)))
    def label(paths):
        return " + ".join(os.path.basename(p) for p in paths.split(","))
    print(f"| | {label(a_path)} | {label(b_path)} |")
    print("|---|---|---|")
    for name, x, y in rows:
        print(f"| {name} | {x} | {y} |")


def same(a_path, b_path):
    a, b = (json.load(open(p)) for p in (a_path, b_path))
    differing = 0
    for name in sorted(set(a) | set(b)):
        fa, fb = a.get(name, {}).get("fights"), b.get(name, {}).get("fights")
        if fa == fb:
            print(f"{name}: identical fights ({len(fa or {})} soldiers)")
            continue
        differing += 1
        first = None
        for soldier in sorted(set(fa or {}) | set(fb or {}), key=int):
            ea, eb = (fa or {}).get(soldier, []), (fb or {}).get(soldier, [])
            if ea == eb:
                continue
            i = next((i for i, (x, y) in enumerate(zip(ea, eb)) if x != y), min(len(ea), len(eb)))
            t = min((ea[i][1] if i < len(ea) else 1e9), (eb[i][1] if i < len(eb) else 1e9))
            if first is None or t < first[0]:
                first = (t, soldier, ea[i] if i < len(ea) else None, eb[i] if i < len(eb) else None)
        print(f"{name}: differs from t={first[0]} (soldier {first[1]}: {first[2]} / {first[3]})")
    return differing


def shooter_of(event, following):
    """The shooter whose shot this event is part of: a miss is written before its shot, a kill
    just before the shot that made it."""
    if event["type"] in ("shot", "miss"):
        return event.get("shooterId")
    if event["type"] == "death" and following:
        shot = json.loads(following[0])
        if shot["type"] == "shot" and shot["t"] == event["t"]:
            return shot["shooterId"]
    return None


def another_target(ex, ey, next_a, next_b):
    """Whether two events that part two streams are the same shot aimed at another enemy."""
    if ex["t"] != ey["t"]:
        return False
    if ex["type"] == ey["type"] == "grenade":
        # Thrown at the enemy the frame picked.
        return ex["thrower"] == ey["thrower"] and ex["from"] == ey["from"]
    shooter = shooter_of(ex, next_a)
    return shooter is not None and shooter == shooter_of(ey, next_b)


def first_difference(binaries, name, scenario):
    streams = []
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name + ".json")
        with open(path, "w") as f:
            json.dump(scenario, f)
        for i, binary in enumerate(binaries):
            events = os.path.join(tmp, f"{i}.jsonl")
            subprocess.run([binary, "battle", path, "--events", events], capture_output=True,
                           check=True, cwd=ROOT)
            with open(events) as f:
                streams.append(f.read().splitlines())
    a, b = streams
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            ex, ey = json.loads(x), json.loads(y)
            return name, i, ex, ey, another_target(ex, ey, a[i + 1:i + 2], b[i + 1:i + 2])
    return name, min(len(a), len(b)), None, None, len(a) == len(b)


def diverge(binary_a, binary_b, shift):
    battles = battle_set(shift)
    wrong = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        jobs = pool.map(lambda kv: first_difference((binary_a, binary_b), *kv), battles.items())
        for name, line, ea, eb, picked in jobs:
            if ea is None:
                print(f"{name}: identical ({line} events)" if picked else
                      f"{name}: one stream is longer after {line} events")
            else:
                what = "another target picked" if picked else "RULES DIFFER"
                print(f"{name}: event {line} at t={ea['t']}: {what}: {ea['type']} / {eb['type']}")
            wrong += not picked
    print(f"{len(battles) - wrong} of {len(battles)} battles agree until a pick")
    return wrong


def main():
    if len(sys.argv) in (4, 5) and sys.argv[1] == "run":
        run(os.path.abspath(sys.argv[2]), sys.argv[3], int(sys.argv[4]) if len(sys.argv) == 5 else 0)
    elif len(sys.argv) == 4 and sys.argv[1] == "table":
        table(sys.argv[2], sys.argv[3])
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "diverge":
        shift = int(sys.argv[4]) if len(sys.argv) == 5 else 0
        sys.exit(1 if diverge(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), shift)
                 else 0)
    elif len(sys.argv) == 4 and sys.argv[1] == "same":
        sys.exit(1 if same(sys.argv[2], sys.argv[3]) else 0)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
