#!/usr/bin/env python3
"""Reads the expected CSV exports back with Python's csv module, as a
spreadsheet would: one file per locale (separator and decimal sign), each
with a byte order mark, a header of 30 columns and one row per snapshot.

Usage: csv_readback.py FILE SEPARATOR DECIMAL [FILE SEPARATOR DECIMAL ...]
"""
import csv
import sys

HEADER = ["stamp", "battles", "wins", "losses", "survived", "destroyed", "detected", "hit_percent", "damage",
          "capture_points", "defense_points", "total_xp", "avg_xp", "max_xp", "rating_spotted", "rating_integrated",
          "rating_battle_wins", "rating_battle_avg_performance", "rating_battle_avg_xp", "rating_battles",
          "rating_ctf_points", "rating_damage_dealt", "rating_dropped_ctf_points", "rating_frags", "rating_xp", "er",
          "win_share", "loss_share", "draw_share", "survival_share"]


def number(text, decimal):
    if decimal != "." and "." in text:
        raise ValueError(f"{text!r}: a point where the decimal sign is {decimal!r}")
    return float(text.replace(decimal, "."))


def check(path, separator, decimal):
    with open(path, "rb") as f:
        raw = f.read()
    assert raw.startswith(b"\xef\xbb\xbf"), f"{path}: no UTF-8 byte order mark"
    assert b"\n" not in raw.replace(b"\r\n", b""), f"{path}: a line end other than CR LF"
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f, delimiter=separator, strict=True))
    assert rows[0] == HEADER, f"{path}: header {rows[0]}"
    body = rows[1:]
    assert len(body) == 4, f"{path}: {len(body)} rows"
    for row in body:
        assert len(row) == len(HEADER), f"{path}: {len(row)} fields in {row}"
        record = dict(zip(HEADER, row))
        battles = int(record["battles"])
        for name in HEADER[1:25]:
            int(record[name])
        shares = [number(record[n], decimal) for n in ("win_share", "loss_share", "draw_share", "survival_share")]
        if battles:
            # wins, losses and draws share out the battles.
            assert abs(sum(shares[:3]) - 100) < 0.02, f"{path}: shares {shares}"
            assert abs(shares[0] - int(record["wins"]) * 100 / battles) < 0.005
        else:
            assert shares == [0, 0, 0, 0]
        number(record["er"], decimal)
    assert [r[0] for r in body] == ["24.03.2013 [9:05:03]", "25.03.2013 [21:00:00]", "3/26/13, 9:05 PM",
                                    "27 мар 2013 [10:00]"], f"{path}: stamps {[r[0] for r in body]}"
    assert number(body[0][25], decimal) == 1023.5 and number(body[3][25], decimal) == 99999.99
    assert int(body[3][1]) == 2147483647 and int(body[3][7]) == 255


def main(argv):
    if len(argv) < 4 or (len(argv) - 1) % 3:
        print(__doc__, file=sys.stderr)
        return 2
    for i in range(1, len(argv), 3):
        check(argv[i], argv[i + 1], argv[i + 2])
        print(f"{argv[i]}: read back")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
