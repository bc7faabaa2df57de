#!/usr/bin/env python3
"""Summarises runs of wine_page_visit.exe (bench/page_visit): per page of
主窗口, the median first and later visit over the runs, for each time of the
first click after the window showed (at once, as a quick user, after the pages
were made in idle time), and the slowest first visit against the goal. Reads the runs' output on standard input, each run headed by a line
"== settle MS"."""
import re
import statistics
import sys
from collections import defaultdict

GOAL_MS = 100.0

visits = defaultdict(lambda: defaultdict(list))  # settle -> (page, kind) -> ms
clicked_at = defaultdict(list)  # settle -> ms after the window showed
made_until = defaultdict(list)  # settle -> ms after the window showed
pages = []
settle = None
for line in sys.stdin:
    heading = re.match(r"== settle (\d+)", line)
    if heading:
        settle = int(heading.group(1))
        continue
    made = re.match(r"first click ([\d.]+) ms after the window showed, the last control before "
                    r"it made (-?[\d.]+) ms after", line)
    if made and settle is not None:
        clicked_at[settle].append(float(made.group(1)))
        made_until[settle].append(float(made.group(2)))
        continue
    visit = re.match(r"\S+ page \d+ (\S+): first visit ([\d.]+) ms, again ([\d.]+) ms", line)
    if visit and settle is not None:
        page = visit.group(1)
        if page not in pages:
            pages.append(page)
        visits[settle][(page, "first")].append(float(visit.group(2)))
        visits[settle][(page, "again")].append(float(visit.group(3)))

if not visits:
    sys.exit("no page visits in the input")

settles = sorted(visits)


def clicked(settle):
    return "clicked at once" if settle == 0 else f"clicked {settle} ms after it showed"


runs = min(len(v) for s in settles for v in visits[s].values())
print(f"\nfirst and later visit of each page of 主窗口, ms (median of {runs} runs):")
header = "| page | " + " | ".join(
    f"first, {clicked(s)} | again" for s in settles) + " |"
print(header)
print("|" + " --- |" * (1 + 2 * len(settles)))
for page in pages:
    cells = []
    for s in settles:
        for kind in ("first", "again"):
            cells.append(f"{statistics.median(visits[s][(page, kind)]):.0f}")
    print(f"| {page} | " + " | ".join(cells) + " |")

print("\ngoal: the first visit of a page <= 100 ms")
for s in settles:
    slowest = max(pages, key=lambda p: statistics.median(visits[s][(p, "first")]))
    ms = statistics.median(visits[s][(slowest, "first")])
    verdict = "met" if ms <= GOAL_MS else "NOT met"
    when = clicked(s)
    print(f"  {when:<34} slowest {slowest} {ms:6.1f} ms   {verdict}")

print("\nwhen the first click came and the last control before it was made, ms after the window "
      "showed (medians):")
for s in settles:
    if made_until[s]:
        when = clicked(s)
        print(f"  {when:<34} click at {statistics.median(clicked_at[s]):.0f}, last control made at "
              f"{statistics.median(made_until[s]):.0f}")
