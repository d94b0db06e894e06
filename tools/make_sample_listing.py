#!/usr/bin/env python3
"""Writes examples/CBBS0589.NAM: a made-up listing in the Korvane column layout.

Every board, number and sysop in it is invented. Run again to regenerate the same bytes.
"""
import random
import sys

BOARDS = 457  # two full directory files and a partial third
PAGE_LINES = 50

FIRST = ["Lakefront", "Prairie", "Midnight", "Windy City", "Loop", "Northside", "Harbor",
         "Iron Horse", "Blue Line", "Southport", "Cobalt", "Elm Street", "Quiet Zone",
         "Copper", "Riverbend", "Signal Hill", "Cornfield", "Static", "Neon", "Orbit"]
SECOND = ["Exchange", "Node", "Connection", "BBS", "Board", "Depot", "Archive", "Forum",
          "Outpost", "Terminal", "Hub", "Junction", "Library", "Tavern", "Works"]
SOFTWARE = ["Opus", "RBBS-PC", "WWIV", "PCBoard", "Fido", "QuickBBS", "TBBS", "Wildcat"]
HOURS = ["24 hrs", "24 hrs", "24 hrs", "6p-6a", "9p-7a", "wkends"]
SYSOPS = ["A. Novak", "B. Lund", "C. Reyes", "D. Okafor", "E. Brandt", "F. Walsh",
          "G. Kim", "H. Sato", "J. Moreau", "K. Duda", "L. Ortiz", "M. Haas"]
AREAS = ["312"] * 10 + ["708"] * 7 + ["815"] * 2 + ["219", "414"]
SETTINGS = "8" * 12 + "7" * 3 + "0" + " "
SPEEDS = "~~++&D%||--@@$$!" + " X"


def bbs_line(rng, k):
    phone = f"{rng.choice(AREAS)}-555-{1000 + k * 7 % 9000:04d}"
    name = f"{rng.choice(FIRST)} {rng.choice(SECOND)}"
    if k % 11 == 0:
        name += f" #{k % 9 + 1}"
    if k % 97 == 0:
        name = "The Very Long Named Bulletin Board System"  # runs past the column
    flag = rng.choice(["  ", "* ", "  "])
    hours = rng.choice(HOURS)
    line = f"{phone} {flag}{name[:32]:<32} {hours:<8}  {rng.choice(SETTINGS)}{rng.choice(SPEEDS)}"
    assert len(line) == 60, line
    return line + f" {rng.choice(SOFTWARE):<9}{rng.choice(SYSOPS)}"


def header(page):
    return [
        f"{'KORVANE CHICAGO AREA BBS LISTING  -  MAY 1989':^72}Page {page:>3}",
        "",
        "Phone         ? Name of System                   Hours      NS Software Sysop",
        "------------ -- -------------------------------- ---------- -- -------- --------",
    ]


def main():
    rng = random.Random(589)
    lines = []
    page = 1
    for k in range(1, BOARDS + 1):
        if (k - 1) % PAGE_LINES == 0:
            if k > 1:
                lines += ["", "\f"]
            lines += header(page)
            page += 1
        lines.append(bbs_line(rng, k))
    lines += ["", "Listing kept by the Korvane volunteers. Send changes to the Lakefront Exchange.",
              "NS = line settings (8 = 8-N-1, 7 = 7-E-1, 0 = 7-O-1) and top speed."]
    data = ("\r\n".join(lines) + "\r\n").encode("ascii") + b"\x1a"
    out = sys.argv[1] if len(sys.argv) > 1 else "examples/CBBS0589.NAM"
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
