#!/usr/bin/env python3
"""Fails on an include that points up: up the table of components, up the
layers inside a component, or into a private folder the including file cannot
see.

Usage: check-layers.py [ROOT] [--layered COMPONENT,...]

ROOT is the repository (default: the one holding this script). --layered
names the components whose layers are checked, in place of LAYERED below.
Prints one `path:line: problem` per problem; exits 1 if there is any."""
import argparse
import os
import pathlib
import posixpath
import re
import sys

# The components, each with the components it is built on (directly; what they
# are built on is allowed too). A component may include only itself and what
# lies below it. Missing folders (components still to come) are skipped.
PLATFORM = {
    "base": [],
    "blob": [],
    "fs": [],
    "crypto": ["base"],
    "json": ["base"],
    "ulid": ["base"],
    "ydoc": ["base"],
    "url": ["base", "json"],
    "pdf": ["base", "json"],
    "text": ["base", "blob"],
    "image": ["base", "fs"],
}
COMPONENTS = {f"platform/{name}": [f"platform/{below}" for below in on] for name, on in PLATFORM.items()}
COMPONENTS |= {
    "lumivale-core": [f"platform/{name}" for name in PLATFORM],
    "lumivale-crdt": ["lumivale-core"],
    "lumivale-render": ["lumivale-core"],
    "lumivale-editor": ["lumivale-crdt", "lumivale-render"],
    "lumivale-export": ["lumivale-render", "lumivale-core"],
    "lumivale-sync": ["lumivale-core", "lumivale-crdt"],
    "lumivale-app": ["lumivale-editor", "lumivale-export", "lumivale-sync"],
}
# Top-level folders whose files may include every component.
UNRESTRICTED = {"bench", "tools"}
# Folders of a component that may include anything of it and below it.
OPEN_FOLDERS = {"tests", "fuzz", "bench", "tools", "test-support", "testing"}

# The layers inside a component: each layer with the layers below it that it
# may include (directly; theirs are allowed too). Public headers live in
# include/lumivale/<name>/<folder>/ and sources in src/<layer>/, where a
# public folder is the layer itself unless MODULES maps it to its layer.
LAYERS = {
    "lumivale-core": {
        "text": [],
        "model": ["text"],
        "geometry": ["model"],
        "bundle": ["geometry"],
        "templates": ["bundle"],
        "commands": ["templates"],
        "checks": ["commands"],
    },
    "lumivale-render": {
        "paint": [],
        "text": ["paint"],
        "slide": ["text"],
        "cairo": ["slide"],
        "pdf": ["slide"],
    },
    "lumivale-editor": {
        "session": [],
        "edit": ["session"],
        "canvas": ["edit"],
        "sync": ["canvas"],
        "review": ["sync"],
    },
}
_EDITOR_MODULES = {
    "session": ["session"],
    "edit": ["commit", "linked", "resolution", "fitting"],
    "canvas": ["view", "overlay", "selection", "pointer", "crop", "text_edit", "table", "chart", "arrange",
               "shapes", "properties", "insert", "slides", "find", "navigation", "icons", "side_panel", "menu",
               "clipboard"],
    "sync": ["net", "initial_sync"],
    "review": ["review", "assistant_replay"],
}
MODULES = {
    "lumivale-editor": {module: layer for layer, modules in _EDITOR_MODULES.items() for module in modules},
}
# The components whose layer check is on.
LAYERED = {"lumivale-core", "lumivale-editor", "lumivale-render"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCES = {".cpp", ".hpp", ".h", ".inc", ".ipp"}
SKIPPED_DIRS = {".git", "node_modules", ".cache"}


def closure(graph: dict[str, list[str]]) -> dict[str, set[str]]:
    """Everything below each node of `graph`, itself excluded."""
    below: dict[str, set[str]] = {}

    def visit(node: str) -> set[str]:
        if node not in below:
            below[node] = set()
            for lower in graph.get(node, []):
                below[node] |= {lower} | visit(lower)
        return below[node]

    for node in graph:
        visit(node)
    return below


COMPONENTS_BELOW = closure(COMPONENTS)
LAYERS_BELOW = {component: closure(layers) for component, layers in LAYERS.items()}


class Place:
    """Where a file sits: its component, the folder inside the component
    (include, src, tests, ...) and its layer when the component has layers."""

    def __init__(self, component: str | None, folder: str | None, layer: str | None, in_layer: bool):
        self.component, self.folder, self.layer, self.in_layer = component, folder, layer, in_layer


class Checker:
    def __init__(self, root: pathlib.Path, layered: set[str]):
        self.root = root
        self.layered = layered
        # Public folder name (lumivale/<name>/) -> component, read from the tree,
        # then completed by the table for components not there yet.
        self.public: dict[str, str] = {}
        for component in COMPONENTS:
            folder = root / component
            for include in [folder / "include", *folder.glob("*/include")]:
                for name in (include / "lumivale").glob("*"):
                    if name.is_dir():
                        self.public.setdefault(name.name, component)
        for component in COMPONENTS:
            self.public.setdefault(component.rsplit("/", 1)[-1].removeprefix("lumivale-"), component)
        self.problems: list[str] = []
        self.files: set[str] = set()  # every source file, relative to the root

    def component_of(self, rel: pathlib.PurePosixPath) -> str | None:
        parts = rel.parts
        if parts and parts[0] == "platform" and len(parts) > 1:
            name = f"platform/{parts[1]}"
        else:
            name = parts[0] if parts else ""
        return name if name in COMPONENTS else None

    def layer_of_public(self, component: str, folder: str) -> str | None:
        if component in MODULES:
            return MODULES[component].get(folder)
        return folder if folder in LAYERS[component] else None

    def place(self, rel: pathlib.PurePosixPath) -> Place:
        component = self.component_of(rel)
        if component is None:
            return Place(None, rel.parts[0] if rel.parts else None, None, False)
        inner = rel.parts[len(component.split("/")):]
        folder = inner[0] if len(inner) > 1 else None
        layer, in_layer = None, False
        if component in LAYERS and folder in ("include", "src"):
            if folder == "include":
                # include/lumivale/<name>/<layer or module>/...
                sub = inner[3] if len(inner) > 4 else None
                layer = self.layer_of_public(component, sub) if sub else None
            else:
                sub = inner[1] if len(inner) > 2 else None
                layer = sub if sub in LAYERS[component] else None
            in_layer = layer is not None
        return Place(component, folder, layer, in_layer)

    def report(self, rel: pathlib.PurePosixPath, line: int, what: str) -> None:
        self.problems.append(f"{rel}:{line}: {what}")

    def resolve(self, rel: pathlib.PurePosixPath, here: Place, quoted: bool,
                target: str) -> tuple[pathlib.PurePosixPath | None, Place | None]:
        """The file an include names, as a compiler that saw the whole src/
        folder would have found it, and its place; (None, None) for a header
        from outside the tree."""
        if target.startswith("lumivale/"):
            parts = target.split("/")
            component = self.public.get(parts[1]) if len(parts) > 2 else None
            if component is None:
                return None, Place(None, "unknown", None, False)
            layer = None
            if component in LAYERS and len(parts) > 3:
                layer = self.layer_of_public(component, parts[2])
            return None, Place(component, "include", layer, layer is not None)
        candidates = []
        if quoted:
            candidates.append(posixpath.join(str(rel.parent), target))
        if here.component is not None:
            base = here.component
            if here.component in LAYERS and here.layer is not None and here.folder == "src":
                candidates.append(posixpath.join(base, "src", here.layer, target))
            candidates.append(posixpath.join(base, "src", target))
            if here.folder is not None:
                candidates.append(posixpath.join(base, here.folder, target))
        candidates.append(target)
        for candidate in candidates:
            candidate = posixpath.normpath(candidate)
            if candidate in self.files:
                found = pathlib.PurePosixPath(candidate)
                return found, self.place(found)
        if "src/" in target:
            return None, Place(None, "unresolved-src", None, False)
        return None, None

    def check_file(self, name: str) -> None:
        rel = pathlib.PurePosixPath(name)
        path = self.root / name
        here = self.place(rel)
        layered = here.component in LAYERS and here.component in self.layered
        if layered and here.folder in ("include", "src") and not here.in_layer:
            what = "a public header in no known layer folder" if here.folder == "include" else "not inside a layer folder"
            self.report(rel, 1, what)
        elif layered and here.folder == "src" and here.component in MODULES and len(rel.parts) > 4:
            # src/<layer>/<module>/...: the module sits in the layer its public folder maps to.
            module = rel.parts[len(here.component.split("/")) + 2]
            wanted = MODULES[here.component].get(module)
            if wanted != here.layer:
                self.report(rel, 1, f"module {module} belongs to {wanted or 'no layer'}, not {here.layer}")
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            return
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, target = match.group(1) == '"', match.group(2)
            found, there = self.resolve(rel, here, quoted, target)
            if there is None:
                continue
            self.check_include(rel, number, target, here, found, there, layered)

    def check_include(self, rel, number, target, here: Place, found, there: Place, layered: bool) -> None:
        if there.folder == "unknown":
            self.report(rel, number, f"{target} names no component")
            return
        if there.folder == "unresolved-src":
            self.report(rel, number, f"includes a private file it cannot see: {target}")
            return
        if here.component is None:
            # Top-level bench/ and tools/ may include everything but private files.
            if there.component is not None and there.folder == "src" and here.folder not in UNRESTRICTED:
                self.report(rel, number, f"includes {there.component}'s private file {target}")
            return
        if there.component is None:
            return
        if there.component != here.component:
            if there.folder == "src":
                self.report(rel, number, f"includes another component's private file: {target}")
            elif there.component not in COMPONENTS_BELOW[here.component]:
                self.report(rel, number, f"{here.component} includes {target} of {there.component}, "
                                         "which is not below it")
            return
        if not layered or here.folder in OPEN_FOLDERS or not here.in_layer:
            return
        below = LAYERS_BELOW[here.component][here.layer]
        if there.folder == "src":
            if here.folder == "include":
                self.report(rel, number, f"a public header includes the private file {target}")
            elif there.layer != here.layer:
                where = "a layer above it" if there.layer not in below else "another layer"
                self.report(rel, number, f"{here.layer} includes {target}, a private file of "
                                         f"{there.layer or 'no layer'} ({where})")
        elif there.folder == "include":
            if not there.in_layer:
                self.report(rel, number, f"{target} is in no layer")
            elif there.layer != here.layer and there.layer not in below:
                self.report(rel, number, f"{here.layer} includes {target} of {there.layer}, "
                                         "a layer not below it")

    def run(self) -> list[str]:
        for folder, dirs, files in os.walk(self.root):
            top = os.path.relpath(folder, self.root)
            dirs[:] = sorted(d for d in dirs
                             if d not in SKIPPED_DIRS and not (top == "." and d.startswith("build")))
            for name in files:
                if os.path.splitext(name)[1] in SOURCES:
                    self.files.add(posixpath.normpath(posixpath.join(top, name)))
        for rel in sorted(self.files):
            self.check_file(rel)
        return self.problems


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    parser.add_argument("--layered", help="comma-separated components whose layers are checked")
    args = parser.parse_args(argv)
    layered = set(args.layered.split(",")) if args.layered is not None else LAYERED
    unknown = layered - set(LAYERS)
    if unknown:
        parser.error(f"no layer table for {', '.join(sorted(unknown))}")
    problems = Checker(args.root.resolve(), layered).run()
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
