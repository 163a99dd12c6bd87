#!/usr/bin/env python3
"""Writes the built-in icon table from the Lucide SVG set (lucide-static, ISC).

The table is committed, so the build never runs this script. To rebuild it
after changing the pinned version in package.json:

    cd tools/icons
    npm ci --no-audit --no-fund --ignore-scripts
    python3 make_icon_table.py

It writes lumivale-core/src/geometry/icons/lucide_icons.inc (the table as C++ raw
string literals, included by icons.cpp) and lumivale-core/src/geometry/icons/LICENSE
(the icon set's licence text, copied as published).

Table format, one record a line, fields separated by tabs:
    # source=lucide version=V license=ISC icons=N aliases=M
    name<TAB>tag,tag,...<TAB>drawing
    alias<TAB>=name
Icons come first in byte order of their names, then the aliases. A drawing is
a list of words: "M x y", "L x y", "C x1 y1 x2 y2 x y" and "Z", absolute
coordinates in the 24 x 24 box. Circles, ellipses, rounded rectangles, arcs
and quadratic curves become cubic curves; lines, polylines and polygons become
lines.
"""

from __future__ import annotations

import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

PACKAGE = "lucide-static"
VERSION = "1.40.0"
HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE_DIR = os.path.join(HERE, "node_modules", PACKAGE)
OUT_DIR = os.path.join(HERE, "..", "..", "lumivale-core", "src", "geometry", "icons")
OUT_TABLE = os.path.join(OUT_DIR, "lucide_icons.inc")
OUT_LICENSE = os.path.join(OUT_DIR, "LICENSE")

# Bezier handle length of a quarter circle of radius 1.
KAPPA = 4.0 / 3.0 * (math.sqrt(2.0) - 1.0)
# Raw string literal delimiter; the table must never contain ")" + DELIMITER + '"'.
DELIMITER = "icons"
# Keeps every literal well under the limits compilers put on one literal.
CHUNK_BYTES = 60000


def fail(message: str) -> None:
    sys.exit(f"make_icon_table: {message}")


def number(value: float) -> str:
    """Three decimals are a thousandth of a grid unit, far below a stroke."""
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Drawing:
    """Collects absolute M/L/C/Z commands."""

    def __init__(self) -> None:
        self.words: list[str] = []

    def move(self, x: float, y: float) -> None:
        self.words += ["M", number(x), number(y)]

    def line(self, x: float, y: float) -> None:
        self.words += ["L", number(x), number(y)]

    def cubic(self, x1: float, y1: float, x2: float, y2: float, x: float, y: float) -> None:
        self.words += ["C"] + [number(v) for v in (x1, y1, x2, y2, x, y)]

    def close(self) -> None:
        self.words.append("Z")


def arc_to_cubics(x0, y0, rx, ry, angle, large_arc, sweep, x, y):
    """The cubics of an SVG elliptical arc (SVG 1.1, appendix F.6), each
    spanning at most a quarter turn. Gives a line when a radius is zero."""
    if x0 == x and y0 == y:
        return []
    rx, ry = abs(rx), abs(ry)
    if rx == 0 or ry == 0:
        return [("L", x, y)]
    phi = math.radians(angle % 360.0)
    cos_phi, sin_phi = math.cos(phi), math.sin(phi)
    dx, dy = (x0 - x) / 2.0, (y0 - y) / 2.0
    x1p = cos_phi * dx + sin_phi * dy
    y1p = -sin_phi * dx + cos_phi * dy
    scale = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry)
    if scale > 1.0:
        rx *= math.sqrt(scale)
        ry *= math.sqrt(scale)
    numerator = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p
    denominator = rx * rx * y1p * y1p + ry * ry * x1p * x1p
    factor = math.sqrt(max(numerator, 0.0) / denominator)
    if large_arc == sweep:
        factor = -factor
    cxp = factor * rx * y1p / ry
    cyp = -factor * ry * x1p / rx
    cx = cos_phi * cxp - sin_phi * cyp + (x0 + x) / 2.0
    cy = sin_phi * cxp + cos_phi * cyp + (y0 + y) / 2.0

    def angle_of(ux, uy):
        return math.atan2(uy, ux)

    theta1 = angle_of((x1p - cxp) / rx, (y1p - cyp) / ry)
    delta = angle_of((-x1p - cxp) / rx, (-y1p - cyp) / ry) - theta1
    if sweep and delta < 0:
        delta += 2 * math.pi
    elif not sweep and delta > 0:
        delta -= 2 * math.pi

    def point(t):
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        return cx + cos_phi * ex - sin_phi * ey, cy + sin_phi * ex + cos_phi * ey

    def derivative(t):
        ex, ey = -rx * math.sin(t), ry * math.cos(t)
        return cos_phi * ex - sin_phi * ey, sin_phi * ex + cos_phi * ey

    segments = max(1, math.ceil(abs(delta) / (math.pi / 2) - 1e-9))
    step = delta / segments
    handle = 4.0 / 3.0 * math.tan(step / 4.0)
    result = []
    t = theta1
    for i in range(segments):
        t_next = theta1 + step * (i + 1)
        px, py = point(t)
        qx, qy = (x, y) if i == segments - 1 else point(t_next)
        d0x, d0y = derivative(t)
        d1x, d1y = derivative(t_next)
        result.append(("C", px + handle * d0x, py + handle * d0y, qx - handle * d1x, qy - handle * d1y, qx, qy))
        t = t_next
    return result


PATH_TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
ARGUMENT_COUNTS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def path_tokens(data: str):
    """Commands and numbers; arc flags may stand without separators ("0 011 1")."""
    position = 0
    tokens = []
    command = None
    argument = 0
    while position < len(data):
        if data[position] in " \t\r\n,":
            position += 1
            continue
        if command == "A" and argument % 7 in (3, 4) and data[position] in "01":
            tokens.append(float(data[position]))
            position += 1
            argument += 1
            continue
        match = PATH_TOKEN.match(data, position)
        if not match:
            fail(f"cannot read path data at {data[position:position + 20]!r}")
        token = match.group(0)
        position = match.end()
        if token.isalpha():
            tokens.append(token)
            command = token.upper()
            argument = 0
        else:
            tokens.append(float(token))
            argument += 1
    return tokens


def draw_path(drawing: Drawing, data: str) -> None:
    tokens = path_tokens(data)
    index = 0
    x = y = 0.0
    start_x = start_y = 0.0
    open_subpath = False  # drawing since the last M or Z
    after_close = False
    last_control = None  # (kind, x, y): the reflected handle for S and T
    command = None
    while index < len(tokens):
        token = tokens[index]
        if isinstance(token, str):
            command = token
            index += 1
            if command in "Zz":
                if open_subpath or not after_close:
                    drawing.close()
                x, y = start_x, start_y
                open_subpath = False
                after_close = True
                last_control = None
                continue
        elif command is None:
            fail(f"path data starts with a number: {data!r}")
        count = ARGUMENT_COUNTS[command.upper()]
        if count == 0:
            fail(f"numbers after Z in {data!r}")
        arguments = tokens[index:index + count]
        if len(arguments) < count or any(isinstance(a, str) for a in arguments):
            fail(f"too few numbers for {command} in {data!r}")
        index += count
        relative = command.islower()
        kind = command.upper()

        def absolute(px, py):
            return (x + px, y + py) if relative else (px, py)

        if kind != "M" and after_close:
            # Drawing straight after Z starts a new subpath at the old start.
            drawing.move(x, y)
        after_close = False
        if kind == "M":
            x, y = absolute(*arguments)
            start_x, start_y = x, y
            drawing.move(x, y)
            open_subpath = False
            last_control = None
            # Further pairs after M are lines.
            command = "l" if relative else "L"
            continue
        open_subpath = True
        if kind == "L":
            x, y = absolute(*arguments)
            drawing.line(x, y)
            last_control = None
        elif kind == "H":
            x = x + arguments[0] if relative else arguments[0]
            drawing.line(x, y)
            last_control = None
        elif kind == "V":
            y = y + arguments[0] if relative else arguments[0]
            drawing.line(x, y)
            last_control = None
        elif kind in ("C", "S"):
            if kind == "C":
                c1 = absolute(arguments[0], arguments[1])
                rest = arguments[2:]
            else:
                c1 = (2 * x - last_control[1], 2 * y - last_control[2]) if last_control and last_control[0] == "C" else (x, y)
                rest = arguments
            c2 = absolute(rest[0], rest[1])
            end = absolute(rest[2], rest[3])
            drawing.cubic(*c1, *c2, *end)
            last_control = ("C", *c2)
            x, y = end
        elif kind in ("Q", "T"):
            if kind == "Q":
                q = absolute(arguments[0], arguments[1])
                end = absolute(arguments[2], arguments[3])
            else:
                q = (2 * x - last_control[1], 2 * y - last_control[2]) if last_control and last_control[0] == "Q" else (x, y)
                end = absolute(arguments[0], arguments[1])
            # A quadratic is the cubic with handles at two thirds towards its control point.
            drawing.cubic(x + 2 / 3 * (q[0] - x), y + 2 / 3 * (q[1] - y),
                          end[0] + 2 / 3 * (q[0] - end[0]), end[1] + 2 / 3 * (q[1] - end[1]), *end)
            last_control = ("Q", *q)
            x, y = end
        elif kind == "A":
            rx, ry, angle, large_arc, sweep = arguments[:5]
            end = absolute(arguments[5], arguments[6])
            for segment in arc_to_cubics(x, y, rx, ry, angle, bool(large_arc), bool(sweep), *end):
                if segment[0] == "L":
                    drawing.line(segment[1], segment[2])
                else:
                    drawing.cubic(*segment[1:])
            last_control = None
            x, y = end


def draw_ellipse(drawing: Drawing, cx: float, cy: float, rx: float, ry: float) -> None:
    """Four quarter curves, clockwise on screen from the rightmost point."""
    kx, ky = rx * KAPPA, ry * KAPPA
    drawing.move(cx + rx, cy)
    drawing.cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry)
    drawing.cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy)
    drawing.cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry)
    drawing.cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy)
    drawing.close()


def draw_rect(drawing: Drawing, x: float, y: float, w: float, h: float, rx, ry) -> None:
    # SVG: a missing corner radius takes the other one; both are capped at half a side.
    if rx is None and ry is None:
        rx = ry = 0.0
    elif rx is None:
        rx = ry
    elif ry is None:
        ry = rx
    rx = min(abs(rx), w / 2)
    ry = min(abs(ry), h / 2)
    if rx == 0 or ry == 0:
        drawing.move(x, y)
        drawing.line(x + w, y)
        drawing.line(x + w, y + h)
        drawing.line(x, y + h)
        drawing.close()
        return
    kx, ky = rx * KAPPA, ry * KAPPA
    right, bottom = x + w, y + h
    drawing.move(x + rx, y)
    if right - rx > x + rx:
        drawing.line(right - rx, y)
    drawing.cubic(right - rx + kx, y, right, y + ry - ky, right, y + ry)
    if bottom - ry > y + ry:
        drawing.line(right, bottom - ry)
    drawing.cubic(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom)
    if right - rx > x + rx:
        drawing.line(x + rx, bottom)
    drawing.cubic(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry)
    if bottom - ry > y + ry:
        drawing.line(x, y + ry)
    drawing.cubic(x, y + ry - ky, x + rx - kx, y, x + rx, y)
    drawing.close()


def draw_points(drawing: Drawing, points: str, closed: bool) -> None:
    values = [float(v) for v in re.split(r"[\s,]+", points.strip()) if v]
    if len(values) < 4 or len(values) % 2:
        fail(f"bad points {points!r}")
    drawing.move(values[0], values[1])
    for i in range(2, len(values), 2):
        drawing.line(values[i], values[i + 1])
    if closed:
        drawing.close()


def icon_drawing(svg_path: str) -> str:
    root = ElementTree.parse(svg_path).getroot()
    if root.get("viewBox") != "0 0 24 24":
        fail(f"{svg_path}: unexpected viewBox {root.get('viewBox')!r}")
    drawing = Drawing()
    for element in root:
        tag = element.tag.rsplit("}", 1)[-1]
        a = element.attrib

        def f(key, default=None):
            value = a.get(key)
            return default if value is None else float(value)

        if tag == "path":
            draw_path(drawing, a["d"])
        elif tag == "circle":
            draw_ellipse(drawing, f("cx", 0.0), f("cy", 0.0), f("r"), f("r"))
        elif tag == "ellipse":
            draw_ellipse(drawing, f("cx", 0.0), f("cy", 0.0), f("rx"), f("ry"))
        elif tag == "rect":
            draw_rect(drawing, f("x", 0.0), f("y", 0.0), f("width"), f("height"), f("rx"), f("ry"))
        elif tag == "line":
            drawing.move(f("x1", 0.0), f("y1", 0.0))
            drawing.line(f("x2", 0.0), f("y2", 0.0))
        elif tag == "polyline":
            draw_points(drawing, a["points"], closed=False)
        elif tag == "polygon":
            draw_points(drawing, a["points"], closed=True)
        else:
            fail(f"{svg_path}: unsupported element <{tag}>")
    if not drawing.words:
        fail(f"{svg_path}: nothing drawn")
    return " ".join(drawing.words)


def pascal_case(name: str) -> str:
    return "".join(part[:1].upper() + part[1:] for part in name.split("-"))


def alias_targets(icon_names: set[str], alias_names: set[str]) -> dict[str, str]:
    """Reads the package's export list, where each icon module is exported
    under its own name and under the names of its aliases."""
    by_pascal: dict[str, str] = {}
    for alias in alias_names:
        key = pascal_case(alias)
        if key in by_pascal:
            fail(f"aliases {alias} and {by_pascal[key]} share the export name {key}")
        by_pascal[key] = alias
    targets: dict[str, str] = {}
    index = os.path.join(PACKAGE_DIR, "dist", "esm", "lucide-static.mjs")
    export = re.compile(r"export \{ (.*) \} from '\./icons/([a-z0-9-]+)\.mjs';")
    with open(index, encoding="utf-8") as source:
        for line in source:
            match = export.match(line.strip())
            if not match:
                continue
            target = match.group(2)
            for exported in re.findall(r"default as (\w+)", match.group(1)):
                alias = by_pascal.get(exported)
                if alias is None:
                    continue
                if target not in icon_names:
                    fail(f"alias {alias} points to {target}, which is no icon")
                targets[alias] = target
    missing = sorted(alias_names - set(targets))
    if missing:
        fail(f"aliases without a target: {missing}")
    return targets


def main() -> None:
    with open(os.path.join(PACKAGE_DIR, "package.json"), encoding="utf-8") as source:
        package = json.load(source)
    if package["version"] != VERSION or package["license"] != "ISC":
        fail(f"expected {PACKAGE} {VERSION} (ISC), found {package['version']} ({package['license']})")
    with open(os.path.join(PACKAGE_DIR, "tags.json"), encoding="utf-8") as source:
        tags: dict[str, list[str]] = json.load(source)

    svg_dir = os.path.join(PACKAGE_DIR, "icons")
    svg_names = {f[:-4] for f in os.listdir(svg_dir) if f.endswith(".svg")}
    icon_names = set(tags)
    if not icon_names <= svg_names:
        fail(f"icons without an SVG: {sorted(icon_names - svg_names)}")
    alias_names = svg_names - icon_names
    targets = alias_targets(icon_names, alias_names)

    lines = [
        f"# generated by tools/icons/make_icon_table.py from {PACKAGE} {VERSION}; do not edit",
        f"# source=lucide version={VERSION} license=ISC icons={len(icon_names)} aliases={len(targets)}",
    ]
    for name in sorted(icon_names, key=lambda n: n.encode()):
        words = tags[name]
        if any(c in word for word in words for c in ",\t\r\n"):
            fail(f"{name}: a tag holds a separator")
        lines.append(f"{name}\t{','.join(words)}\t{icon_drawing(os.path.join(svg_dir, name + '.svg'))}")
    for alias in sorted(targets, key=lambda n: n.encode()):
        lines.append(f"{alias}\t={targets[alias]}")

    text = "\n".join(lines) + "\n"
    if f"){DELIMITER}\"" in text:
        fail("the table holds the raw string delimiter")

    chunks, current = [], ""
    for line in text.splitlines(keepends=True):
        if current and len((current + line).encode()) > CHUNK_BYTES:
            chunks.append(current)
            current = ""
        current += line
    chunks.append(current)

    os.makedirs(OUT_DIR, exist_ok=True)
    with open(OUT_TABLE, "w", encoding="utf-8", newline="\n") as out:
        out.write(f"// The icon table ({PACKAGE} {VERSION}, ISC licence: see LICENSE beside this file),\n")
        out.write("// written by tools/icons/make_icon_table.py as raw string literals. Do not edit.\n")
        for chunk in chunks:
            out.write(f'R"{DELIMITER}({chunk}){DELIMITER}"\n')
    with open(os.path.join(PACKAGE_DIR, "LICENSE"), encoding="utf-8") as source:
        licence = source.read()
    with open(OUT_LICENSE, "w", encoding="utf-8", newline="\n") as out:
        out.write(licence)
    print(f"{len(icon_names)} icons, {len(targets)} aliases, {len(text.encode())} bytes -> {os.path.relpath(OUT_TABLE)}")


if __name__ == "__main__":
    main()
