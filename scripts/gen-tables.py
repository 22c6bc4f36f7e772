#!/usr/bin/env python3
"""Generates the shipped game tables (assets/data/LevelRSD.json, FusecraftRSD.json, BossRSD.json).

The JSON is what ships; this script is how it was made, and it checks the result by playing the
campaign with a simple, sensible player before writing anything.

Model. A unit of level L is about twice as strong as one of level L-1 (two merge into one), so an
army's power is the sum of 2^level over its units, and a bought unit (level 0) adds 1. The enemy
power of level n grows by a constant factor from 2 (two level-0 units) to about 2100 at level 60
(fifteen units of levels 6 to 8). Prices rise with every unit of a race ever bought (IncPerUnit),
so the payouts are set from what the power step to the next level costs at the expected number of
units owned, with some slack; a defeat pays about a quarter of a victory.

Run: scripts/gen-tables.py [--check]   (--check: simulate and compare, write nothing)
"""
import json
import math
import os
import sys

LEVELS = 60
GROWTH = 1.126          # enemy power factor per level
SLOTS = 15
MAX_UNIT_LEVEL = 10     # levels are counted from 0
BOSS_LEVELS = [10, 20, 30, 40, 50, 60]

# Fill order of the enemy slots (index = (row-1)*5 + (col-1)); row 1 is the front line, where
# melee units stand; rangers stand at the back; the centre fills first.
MELEE_SLOTS = [2, 1, 3, 0, 4, 7, 6, 8, 5, 9]
RANGER_SLOTS = [12, 11, 13, 10, 14, 7, 6, 8, 5, 9]


def enemy_power(n):
    return 2.0 * GROWTH ** (n - 1)


def unit_count(n, power):
    ramp = 2 + round((n - 1) * 13 / 42)
    return max(2, min(SLOTS, ramp, int(round(power))))


def formation_levels(n):
    """Unit levels (counted from 0) whose power is close to the level's target, strongest first."""
    target = max(2, int(round(enemy_power(n))))
    count = unit_count(n, target)
    base = max(0, int(math.floor(math.log2(target / count))))
    levels = [base] * count
    power = count * 2 ** base
    # Upgrade units one level at a time while that gets closer to the target.
    i = 0
    while i < count and power + 2 ** levels[i] <= target + 2 ** levels[i] // 2:
        power += 2 ** levels[i]
        levels[i] += 1
        i += 1
    # Some spread on the later levels: one unit a level up, another a level down.
    spread = (n % 3) if n >= 20 else 0
    for k in range(spread):
        hi, lo = k, count - 1 - k
        if hi < lo and levels[lo] > 0 and levels[hi] < MAX_UNIT_LEVEL:
            levels[hi] += 1
            levels[lo] -= 1
    return sorted((min(MAX_UNIT_LEVEL, l) for l in levels), reverse=True)


def formation(n):
    levels = formation_levels(n)
    cells = [""] * SLOTS
    used = set()
    # Alternate the races down the list so both get strong units; melee first (front line).
    for race, slots, picked in (("M", MELEE_SLOTS, levels[0::2]), ("R", RANGER_SLOTS, levels[1::2])):
        for lvl in picked:
            s = next(x for x in slots if x not in used)
            used.add(s)
            cells[s] = "%s%d" % (race, lvl)
    return cells


def cell_power(cell):
    return 2 ** int(cell[1:]) if cell else 0


def cost_row(n):
    return {"Lv": n, "Cost": 5 + 2 * (n - 1), "IncPerUnit": 2 + (n - 1) // 10}


def price(row, owned):
    return row["Cost"] + row["IncPerUnit"] * owned


def earn_row(n):
    """Payouts from the cost of the next power step at the expected number of units owned."""
    p = enemy_power(n)
    step = max(1.0, enemy_power(n + 1) - p)
    owned = max(0.0, (p - 2) / 2)  # per race: every bought unit adds one to the army's power
    row = cost_row(n + 1)
    avg_price = row["Cost"] + row["IncPerUnit"] * (owned + step / 4 + 0.5)
    win = step * avg_price * 1.2
    win_min = int(round(win * 0.9))
    win_max = int(round(win * 1.1)) + 1
    lose_min = max(1, int(round(win * 0.22)))
    lose_max = int(round(win * 0.3)) + 1
    return {"Lv": n, "LoseMin": lose_min, "LoseMax": lose_max, "WinMin": win_min, "WinMax": win_max}


def smooth_earn(rows):
    """Payouts never fall from one level to the next."""
    prev = None
    for r in rows:
        if prev:
            for k in ("LoseMin", "LoseMax", "WinMin", "WinMax"):
                r[k] = max(r[k], prev[k] + 1)
        prev = r
    return rows


def offline_row(n, earn):
    # Eight hours away (the cap) pay about two victories of the level.
    mid = (earn["WinMin"] + earn["WinMax"]) / 2
    return {"Lv": n, "GemPerMinute": str(max(1, int(round(2 * mid / 480))))}


def reward_row(n):
    return {"Lv": n, "Multiply": 2 + (n - 1) // 15}


def boss_rows(earn_by_level):
    rows, earn = [], []
    for i, n in enumerate(BOSS_LEVELS):
        p = enemy_power(n)
        two = i % 2 == 1
        # A level-0 unit has on the order of 100 health and 10 damage; a boss stands for the
        # level's whole army (split in two when there are two).
        share = p * (0.6 if two else 1.2)
        hp = int(round(100 * share / 10)) * 10
        dmg = max(10, int(round(8 * share / 5)) * 5)
        row = {"Lv": n, "C": 2 if two else 1,
               "Id1": (2 * i) % 5 + 1, "Hp1": hp, "Dmg1": dmg, "AtkRate1": 1, "Pos1": 7 if two else 8,
               "Id2": (2 * i + 1) % 5 + 1 if two else 0, "Hp2": hp if two else 0,
               "Dmg2": dmg if two else 0, "AtkRate2": 1 if two else 0, "Pos2": 9 if two else 0}
        rows.append(row)
        e = earn_by_level[n]
        earn.append({"Lv": n, "LoseMin": e["LoseMin"] * 2, "LoseMax": e["LoseMax"] * 2,
                     "WinMin": e["WinMin"] * 3, "WinMax": e["WinMax"] * 3})
    return rows, earn


class Board:
    """Which boards can still grow. A race's units are the binary digits of its power (merging
    keeps power), a purchase needs a free cell before it merges, and the board has 15 cells. A
    sensible player never buys into a board from which the campaign's final power is out of
    reach, which this table answers for every pair of race powers."""

    def __init__(self, target):
        self.target = target
        pop = [bin(i).count("1") for i in range(target + 2)]
        # good[s][a]: the board with race powers a and s - a can reach the target power.
        self.good = [None] * (target + 1)
        self.good[target] = bytearray([1]) * (target + 1)
        for s in range(target - 1, -1, -1):
            nxt = self.good[s + 1]
            row = bytearray(s + 1)
            for a in range(s + 1):
                if pop[a] + pop[s - a] < SLOTS and (nxt[a + 1] or nxt[a]):
                    row[a] = 1
            self.good[s] = row

    def ok(self, a, b):
        s = a + b
        return s >= self.target or bool(self.good[s][a])


def simulate(levels, costs, earns, verbose=False):
    """A sensible player: buys units while gems last, preferring the purchase that merges (fewest
    units on the board afterwards, then the cheaper race), never filling the board so far that no
    purchase can merge any more; merges every pair; wins when the army's power reaches the
    enemy's. Merging keeps power, so a race's units are the binary digits of its power.
    Returns the defeats of every level."""
    power = {0: 1, 1: 1}  # the two first-open units, one of each race (1 = Melee)
    gems, owned = 5, {0: 0, 1: 1}
    units = lambda pw: bin(pw[0]).count("1") + bin(pw[1]).count("1")
    board = Board(max(sum(cell_power(c) for c in cells) for cells in levels) + 64)
    defeats = []
    for n in range(1, LEVELS + 1):
        enemy = sum(cell_power(c) for c in levels[n - 1])
        cost = costs[n - 1]
        earn = earns[n - 1]
        losses = 0
        while True:
            while units(power) < SLOTS:
                options = [(price(cost, owned[r]), r) for r in (0, 1)
                           if board.ok(power[0] + (r == 0), power[1] + (r == 1))]
                if not options:
                    break
                p, race = min(options)
                if gems < p:
                    break
                gems -= p
                owned[race] += 1
                power[race] += 1
            army = power[0] + power[1]
            if army >= enemy:
                gems += (earn["WinMin"] + earn["WinMax"] - 1) // 2
                break
            losses += 1
            gems += (earn["LoseMin"] + earn["LoseMax"] - 1) // 2
            if losses > 50:
                break
        defeats.append(losses)
        if verbose:
            print("level %2d enemy %5d army %5d (%2d units) defeats %d gems %d price %d/%d" % (
                n, enemy, army, units(power), losses, gems, price(cost, owned[1]), price(cost, owned[0])))
    return defeats


def asset(sheets, data):
    return {
        "_serverURL": "",
        "_spreadsheetId": "",
        "_sheets": [{"_sheetName": name, "_targetClass": cls, "_majorDimension": "Rows"}
                    for name, cls in sheets],
        "_cachedJsonData": json.dumps(data, separators=(",", ":")),
    }


def main():
    check = "--check" in sys.argv
    names = ["R%d_%d" % (r, c) for r in (1, 2, 3) for c in range(1, 6)]
    levels = [formation(n) for n in range(1, LEVELS + 1)]
    level_rows = [dict([("Lv", n)] + list(zip(names, cells))) for n, cells in zip(range(1, LEVELS + 1), levels)]
    costs = [cost_row(n) for n in range(1, LEVELS + 1)]
    earns = smooth_earn([earn_row(n) for n in range(1, LEVELS + 1)])
    offline = [offline_row(n, e) for n, e in zip(range(1, LEVELS + 1), earns)]
    rewards = [reward_row(n) for n in range(1, LEVELS + 1)]
    bosses, boss_earn = boss_rows({e["Lv"]: e for e in earns})

    defeats = simulate(levels, costs, earns, verbose="-v" in sys.argv)
    worst = max(defeats)
    print("campaign: %d levels, %d defeats in all, at most %d on one level" % (LEVELS, sum(defeats), worst))
    if worst > 3:
        sys.exit("the simulated player gets stuck: rebalance before shipping")
    if check:
        return

    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "data")
    out = {
        "LevelRSD.json": asset([("Level", "LevelDOB")], {"Level": level_rows}),
        "FusecraftRSD.json": asset([("Cost", "CostDOB"), ("Earn", "EarnDOB"), ("Offline", "OfflineDOB"),
                                    ("Reward", "RewardDOB")],
                                   {"Cost": costs, "Earn": earns, "Offline": offline, "Reward": rewards}),
        "BossRSD.json": asset([("Boss", "BossDOB"), ("Earn", "EarnDOB")], {"Boss": bosses, "Earn": boss_earn}),
    }
    for name, content in out.items():
        with open(os.path.join(root, name), "w") as f:
            json.dump(content, f, indent=2)
            f.write("\n")
        print("wrote assets/data/" + name)


if __name__ == "__main__":
    main()
