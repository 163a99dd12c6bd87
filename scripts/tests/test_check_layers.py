"""check-layers.py on small scratch trees: each case adds one file to a tree
that passes, and names the problem it must report (or none)."""
import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "check-layers.py"
ALL_LAYERS = "lumivale-core,lumivale-render,lumivale-editor"
_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# A tree whose every include is allowed: a header per public folder the cases
# use, and the private headers they name.
BASE_TREE = {
    "platform/base/include/lumivale/base/try.hpp": "",
    "platform/json/include/lumivale/json/value.hpp": '#include "lumivale/base/try.hpp"\n',
    "lumivale-core/include/lumivale/core/text/text.hpp": "#include <lumivale/json/value.hpp>\n",
    "lumivale-core/include/lumivale/core/model/deck.hpp": '#include "lumivale/core/text/text.hpp"\n',
    "lumivale-core/include/lumivale/core/commands/command.hpp": '#include "lumivale/core/model/deck.hpp"\n',
    "lumivale-core/src/model/model_read.hpp": "",
    "lumivale-core/src/model/json/deck_json.cpp": '#include "../model_read.hpp"\n#include "model/model_read.hpp"\n',
    "lumivale-core/src/text/text_util.hpp": "",
    "lumivale-core/src/commands/command_template.hpp": "",
    "lumivale-core/src/commands/command.cpp": '#include "command_template.hpp"\n',
    "lumivale-crdt/include/lumivale/crdt/document.hpp": '#include "lumivale/core/model/deck.hpp"\n',
    "lumivale-render/include/lumivale/render/paint/painter.hpp": "",
    "lumivale-render/include/lumivale/render/slide/slide.hpp": '#include "lumivale/render/paint/painter.hpp"\n',
    "lumivale-render/include/lumivale/render/cairo/raster.hpp": '#include "lumivale/render/slide/slide.hpp"\n',
    "lumivale-render/src/paint/painter.cpp": "",
    "lumivale-editor/include/lumivale/editor/view/view.hpp": "#include <lumivale/render/cairo/raster.hpp>\n",
    "lumivale-editor/include/lumivale/editor/net/receive.hpp": '#include "lumivale/editor/view/view.hpp"\n',
    "lumivale-editor/src/sync/net/receive.cpp": "",
    "lumivale-app/src/main.cpp": '#include "lumivale/editor/net/receive.hpp"\n',
}

# (file added, its text, the problem reported or None when it passes)
CASES = [
    # Upward includes of public headers.
    ("lumivale-editor/src/canvas/view/view.cpp", '#include "lumivale/editor/net/receive.hpp"\n',
     "canvas includes lumivale/editor/net/receive.hpp of sync"),
    ("lumivale-render/src/paint/clip.cpp", "#include <lumivale/render/cairo/raster.hpp>\n",
     "paint includes lumivale/render/cairo/raster.hpp of cairo"),
    ("lumivale-core/src/model/deck.cpp", '#include "lumivale/core/commands/command.hpp"\n',
     "model includes lumivale/core/commands/command.hpp of commands"),
    ("lumivale-core/include/lumivale/core/text/bad.hpp", '#include "lumivale/core/model/deck.hpp"\n',
     "text includes lumivale/core/model/deck.hpp of model"),
    # Bands beside each other: neither includes the other.
    ("lumivale-render/src/pdf/pdf.cpp", '#include "lumivale/render/cairo/raster.hpp"\n',
     "pdf includes lumivale/render/cairo/raster.hpp of cairo"),
    # Private headers of another layer, above or below.
    ("lumivale-core/src/model/slide.cpp", '#include "commands/command_template.hpp"\n',
     "model includes commands/command_template.hpp, a private file of commands (a layer above it)"),
    ("lumivale-core/src/commands/apply.cpp", '#include "model/model_read.hpp"\n',
     "commands includes model/model_read.hpp, a private file of model (another layer)"),
    ("lumivale-core/src/model/json/slide.cpp", '#include "../../commands/command_template.hpp"\n',
     "a private file of commands (a layer above it)"),
    ("lumivale-core/src/model/other.cpp", '#include "../commands/command_template.hpp"\n',
     "a private file of commands (a layer above it)"),
    ("lumivale-core/include/lumivale/core/model/leak.hpp", '#include "../../../../src/model/model_read.hpp"\n',
     "a public header includes the private file"),
    # Another component's private files.
    ("lumivale-crdt/src/read.cpp", '#include "../../lumivale-core/src/model/model_read.hpp"\n',
     "includes another component's private file"),
    ("lumivale-crdt/src/read2.cpp", '#include "lumivale-core/src/text/text_util.hpp"\n',
     "includes another component's private file"),
    ("lumivale-crdt/tests/read_test.cpp", '#include "../../lumivale-core/src/model/model_read.hpp"\n',
     "includes another component's private file"),
    ("lumivale-crdt/src/gone.cpp", '#include "../../lumivale-core/src/model/missing.hpp"\n',
     "includes a private file it cannot see"),
    # Components above or beside.
    ("lumivale-render/src/paint/editor.cpp", '#include "lumivale/editor/view/view.hpp"\n',
     "lumivale-render includes lumivale/editor/view/view.hpp of lumivale-editor, which is not below it"),
    ("lumivale-render/src/paint/crdt.cpp", '#include "lumivale/crdt/document.hpp"\n', "which is not below it"),
    ("lumivale-crdt/src/render.cpp", '#include "lumivale/render/paint/painter.hpp"\n', "which is not below it"),
    ("platform/json/src/core.cpp", '#include "lumivale/core/text/text.hpp"\n', "which is not below it"),
    ("platform/base/src/json.cpp", '#include "lumivale/json/value.hpp"\n', "which is not below it"),
    ("lumivale-export/src/job.cpp", '#include "lumivale/editor/view/view.hpp"\n', "which is not below it"),
    ("lumivale-sync/src/link.cpp", '#include "lumivale/render/paint/painter.hpp"\n', "which is not below it"),
    ("lumivale-crdt/tests/editor_test.cpp", '#include "lumivale/editor/view/view.hpp"\n', "which is not below it"),
    ("lumivale-core/src/model/nowhere.cpp", '#include "lumivale/nowhere/x.hpp"\n', "names no component"),
    # Files outside the layers of a layered component.
    ("lumivale-core/src/loose.cpp", "", "not inside a layer folder"),
    ("lumivale-editor/src/view/view.cpp", "", "not inside a layer folder"),
    ("lumivale-editor/include/lumivale/editor/nowhere/x.hpp", "", "a public header in no known layer folder"),
    ("lumivale-editor/src/canvas/net/send.cpp", "", "module net belongs to sync, not canvas"),
    ("lumivale-core/src/model/flat.cpp", '#include "lumivale/core/deck.hpp"\n', "is in no layer"),
    # Allowed: the same layer, a lower layer, a lower component, the open folders.
    ("lumivale-editor/src/sync/net/send.cpp",
     '#include "lumivale/editor/net/receive.hpp"\n#include "net/receive.cpp"\n#include "lumivale/editor/view/view.hpp"\n',
     None),
    ("lumivale-render/src/cairo/cairo.cpp", '#include "lumivale/render/paint/painter.hpp"\n', None),
    ("lumivale-core/src/commands/apply.cpp",
     '#include "lumivale/core/text/text.hpp"\n#include "command_template.hpp"\n#include <vector>\n', None),
    ("lumivale-core/src/model/deck.cpp", '#include "model_read.hpp"\n#include "lumivale/base/try.hpp"\n', None),
    ("lumivale-core/tests/model/deck_test.cpp", '#include "lumivale/core/commands/command.hpp"\n', None),
    ("lumivale-editor/tests/view/view_test.cpp", '#include "lumivale/editor/net/receive.hpp"\n', None),
    ("lumivale-render/tests/raster_test.cpp", '#include "lumivale/render/cairo/raster.hpp"\n', None),
    ("lumivale-crdt/src/document.cpp", '#include "lumivale/core/commands/command.hpp"\n', None),
    ("lumivale-export/src/job.cpp", '#include "lumivale/render/cairo/raster.hpp"\n', None),
    ("lumivale-app/src/window.cpp", '#include "lumivale/crdt/document.hpp"\n#include "lumivale/base/try.hpp"\n', None),
    ("bench/deck_bench.cpp", '#include "lumivale/editor/net/receive.hpp"\n', None),
    ("tools/samples/main.cpp", '#include "../../lumivale-core/src/model/model_read.hpp"\n', None),
]


class CheckLayersTest(unittest.TestCase):
    def run_script(self, root: pathlib.Path, *extra: str) -> subprocess.CompletedProcess:
        return subprocess.run([sys.executable, str(SCRIPT), str(root), *extra], capture_output=True, text=True,
                              check=False)

    def make_tree(self, root: pathlib.Path, files: dict[str, str]) -> None:
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")

    def test_the_base_tree_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            self.make_tree(root, BASE_TREE)
            result = self.run_script(root, "--layered", ALL_LAYERS)
            self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_each_case_reports_its_problem_or_passes(self):
        for name, text, problem in CASES:
            with self.subTest(file=name, text=text), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                self.make_tree(root, BASE_TREE | {name: text})
                # In the script's own process: one interpreter per case is slow.
                lines = check_layers.Checker(root, set(ALL_LAYERS.split(","))).run()
                if problem is None:
                    self.assertEqual(lines, [])
                else:
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith(f"{name}:"), lines[0])
                    self.assertIn(problem, lines[0])

    def test_layer_checks_only_for_the_components_turned_on(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            self.make_tree(root, BASE_TREE | {
                "lumivale-editor/src/canvas/view/view.cpp": '#include "lumivale/editor/net/receive.hpp"\n',
                "lumivale-core/src/model/deck.cpp": '#include "lumivale/core/commands/command.hpp"\n',
            })
            result = self.run_script(root, "--layered", "lumivale-core")
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout,
                             "lumivale-core/src/model/deck.cpp:1: model includes lumivale/core/commands/command.hpp"
                             " of commands, a layer not below it\n")


if __name__ == "__main__":
    unittest.main()
