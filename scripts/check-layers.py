#!/usr/bin/env python3
"""Fails on an include that points up a layer of lumivale-core, or into the
private src/ folder of another component.

The core's layers, bottom to top: text < model (with model/json) < geometry <
bundle < templates < commands < checks. A file may include headers of its own
layer and of the layers below it."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LAYERS = ["text", "model", "geometry", "bundle", "templates", "commands", "checks"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
CORE = re.compile(r"lumivale/core/([a-z_]+)/")
SOURCES = {".cpp", ".hpp", ".h", ".inc"}


def layer_of(path: pathlib.Path) -> str | None:
    """The layer a file of lumivale-core belongs to, from its folder."""
    rel = path.relative_to(ROOT / "lumivale-core").parts
    if rel[0] == "include":
        rel = rel[3:]  # include/lumivale/core/<layer>/...
    elif rel[0] in ("src", "tests"):
        rel = rel[1:]
    else:
        return None
    return rel[0] if len(rel) > 1 and rel[0] in LAYERS else None


def main() -> int:
    problems = []
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(ROOT)
        if rel.parts[0].startswith("build") or rel.parts[0] == ".git":
            continue
        component = rel.parts[:2] if rel.parts[0] == "platform" else rel.parts[:1]
        layer = layer_of(path) if rel.parts[0] == "lumivale-core" else None
        if rel.parts[0] == "lumivale-core" and rel.parts[1] in ("include", "src") and layer is None:
            problems.append(f"{rel}: not inside a layer folder")
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if "src/" in target:
                resolved = (path.parent / target).resolve()
                inside = resolved.is_relative_to(ROOT.joinpath(*component, "src"))
                if not inside or not resolved.exists():
                    problems.append(f"{rel}:{number}: includes another component's private file: {target}")
                continue
            core = CORE.match(target)
            if core and layer is not None:
                wanted = core.group(1)
                if wanted not in LAYERS:
                    problems.append(f"{rel}:{number}: {target} is in no layer")
                elif LAYERS.index(wanted) > LAYERS.index(layer):
                    problems.append(f"{rel}:{number}: {layer} includes {target}, a layer above it")
            elif core and rel.parts[0] == "platform":
                problems.append(f"{rel}:{number}: the platform includes the core: {target}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
