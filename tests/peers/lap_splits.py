#!/usr/bin/python3
"""Lap split times of a GPS log against a reference track, computed on its own.

Input: a CSV of 25 Hz samples ("step,lap,status,latitude,longitude,speed,accY"; positions in
1e-7 degree, speed in 0.01 m/s) and a reference track file (read with reftrack.py).

Laps: the lap counter's first value b and last value c give c - b - 1 complete laps; lap n is
driven while the counter shows b + n. Each lap is timed from 10 s before the counter first
shows its value (looked up second by second): the start line is the first point of section 0;
then the first point of each following section (the last point of the only section, when
there is one); then the first point of section 0 again, the finish. A line is the line through
its point across the direction of travel; it is crossed between two samples when the point
lies ahead of the first and behind the second, within 20 m of the line of travel and closer
to the second than 0.3 times the speed in km/h. The crossing time is interpolated between the
two samples. A lap's splits are the crossing times of its lines after the start line, minus
the start line's; a line never crossed gives null for it and every later one.

Usage: lap_splits.py SAMPLES.csv TRACK.zdxreftrack   (prints JSON)
"""
import csv
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reftrack  # noqa: E402

RADIUS = 6371000.0
STEP_MS = 40.0


def haversine(lat1, lon1, lat2, lon2):
    """Great-circle distance in metres between positions in degrees."""
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    a = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * RADIUS * math.asin(math.sqrt(a))


def main():
    with open(sys.argv[1]) as f:
        rows = list(csv.DictReader(f))
    lap = np.array([int(r["lap"]) for r in rows])
    lat = np.array([int(r["latitude"]) for r in rows], dtype=float) / 1e7
    lon = np.array([int(r["longitude"]) for r in rows], dtype=float) / 1e7
    speed = np.array([int(r["speed"]) for r in rows], dtype=float) * 0.036  # km/h
    valid = (lat != 0) & (lon != 0)
    track = reftrack.read(sys.argv[2])
    pts = track["points"]
    secs = track["sections"]

    def point(i):
        lo, la = pts[i]
        return la / 1e7, lo / 1e7

    lines = [point(secs[0]["start"])]
    if len(secs) == 1:
        lines.append(point(secs[0]["end"] - 1))
    else:
        lines += [point(s["start"]) for s in secs[1:]]
        lines.append(point(secs[0]["start"]))

    # Local plane round the track's first point, metres east and north.
    lat0, lon0 = lines[0]
    k = math.cos(math.radians(lat0))
    x = np.radians(lon - lon0) * RADIUS * k
    y = np.radians(lat - lat0) * RADIUS

    def crossing(line, begin):
        la, lo = line
        px, py = math.radians(lo - lon0) * RADIUS * k, math.radians(la - lat0) * RADIUS
        prev = None
        for i in range(begin, len(rows)):
            if not valid[i]:
                continue
            if prev is not None:
                dx, dy = x[i] - x[prev], y[i] - y[prev]
                n = math.hypot(dx, dy)
                if n > 0:
                    dx, dy = dx / n, dy / n
                    sa = (x[prev] - px) * dx + (y[prev] - py) * dy
                    sb = (x[i] - px) * dx + (y[i] - py) * dy
                    lateral = abs((px - x[i]) * dy - (py - y[i]) * dx)
                    near = haversine(la, lo, lat[i], lon[i]) < 0.3 * speed[i]
                    if sa <= 0 < sb and lateral < 20.0 and near:
                        frac = -sa / (sb - sa)
                        return (prev + frac * (i - prev)) * STEP_MS, i
            prev = i
        return None, len(rows)

    first, last = int(lap[0]), int(lap[-1])
    count = max(last - first - 1, 0)
    laps = []
    for n in range(1, count + 1):
        target = first + n
        steps = [s for s in range(0, len(rows), 25) if lap[s] == target]
        if not steps or steps[0] - 250 < 0:
            laps.append(None)
            continue
        t0, at = crossing(lines[0], steps[0] - 250)
        splits = []
        for line in lines[1:]:
            if t0 is None:
                splits.append(None)
                continue
            t, at = crossing(line, at)
            if t is None:
                t0 = None
                splits.append(None)
            else:
                splits.append(t - t0)
        laps.append(splits)
    print(json.dumps({"laps": count, "splits": laps}))


if __name__ == "__main__":
    main()
