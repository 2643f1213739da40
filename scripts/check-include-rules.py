#!/usr/bin/env python3
"""Checks which folders of src/ may include which: prints the rule table, then every include that breaks a rule.

Usage: check-include-rules.py [SRC_DIR]      checks SRC_DIR (default: src/ beside this script's folder); exits 1
                                             when an include breaks a rule or a file names the renderer's internals
       check-include-rules.py --self-test    checks that every rule catches an include that breaks it, and that a
                                             name of the renderer's internals is caught
Only includes in double quotes are ours; framework and standard headers in angle brackets are not checked.
"""

import pathlib
import re
import sys
import tempfile

ANYTHING = ""  # the prefix of every include


class Rule:
    def __init__(self, folder, forbidden, why, allowed=(), exempt=()):
        self.folder = folder          # whose files are checked
        self.forbidden = forbidden    # include prefixes they must not use...
        self.allowed = allowed        # ...unless one of these prefixes allows it
        self.exempt = exempt          # files of the folder that the rule does not bind
        self.why = why

    def breaks(self, included):
        return any(included.startswith(f) for f in self.forbidden) and not any(included.startswith(a) for a in self.allowed)

    def describe(self):
        if self.forbidden == [ANYTHING]:
            return "nothing outside " + ", ".join(self.allowed)
        but = f" but {', '.join(self.allowed)}" if self.allowed else ""
        return ", ".join(f + (but if f == "dsp/" else "") for f in self.forbidden)


RULES = [
    Rule("dsp/", ["processor/", "state/", "editor/", "ui/"], "the chain knows nothing of the processor, the state or the editor"),
    Rule("dsp/common/", [ANYTHING], "the shared floor of the chain, which the editor may include, reaches up into no room",
         allowed=["dsp/common/", "util/", "platform/", "diagnostics/", "bridge/"]),
    Rule("bridge/", [ANYTHING], "what the audio thread shares with the editor is a leaf", allowed=["bridge/"]),
    Rule("parameters/", [ANYTHING], "the parameter catalogue stands alone", allowed=["parameters/"]),
    Rule("state/", ["processor/PluginProcessor.h", "editor/", "ui/"], "a state is applied to an explicit target"),
    Rule("editor/", ["dsp/", "processor/PluginProcessor.h"], "the editor sees the processor through bridge/EditorContext.h",
         allowed=["dsp/common/"], exempt=["editor/PluginEditor.cpp", "editor/EditorCreation.cpp"]),
    Rule("ui/", ["dsp/", "processor/PluginProcessor.h"], "panels and widgets see the processor through bridge/EditorContext.h",
         allowed=["dsp/common/"]),
    Rule("ui/", ["editor/"], "the editor composes the interface; what panels borrow from it lives below both, in ui/auto/"),
    Rule("ui/widgets/", ["ui/displays/"], "the displays stand on the widgets; what a panel tells the scope is ui/widgets/ScopeFeed.h"),
    Rule("ui/render/", ["ui/"], "the interface's pixel work is its bottom floor, beneath every other part of it",
         allowed=["ui/render/"]),
]

# The framework's software renderer keeps these to itself: code that names them reads or writes its internal state,
# which another version of the framework lays out otherwise. Drawing goes through juce::Graphics and images of our own.
RENDERER_INTERNALS = re.compile(r"\b(RenderingHelpers|SoftwareRendererSavedState|LowLevelGraphicsSoftwareRenderer|GradientPixelIterators|ClipRegions)\b")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check(src, quiet=False):
    """Returns the list of includes that break a rule; prints the table unless quiet."""
    if not quiet:
        print("Include rules (src/):")
        print(f"  {'files in':<12} {'files':>5}  {'may not include':<45} exempt")
    violations = []
    for rule in RULES:
        root = src / rule.folder
        files = sorted(p for p in root.rglob("*") if p.suffix in (".h", ".cpp")) if root.is_dir() else []
        if not quiet:
            print(f"  {rule.folder:<12} {len(files):>5}  {rule.describe():<45} {', '.join(rule.exempt) or '-'}")
            print(f"  {'':<12} {'':>5}  ({rule.why})")
        for path in files:
            relative = path.relative_to(src).as_posix()
            if relative in rule.exempt:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and rule.breaks(match.group(1)):
                    violations.append(f"src/{relative}:{number}: includes \"{match.group(1)}\" ({rule.why})")
    return violations


def renderer_internals(src):
    """Returns every line of src/ that names the framework renderer's internals."""
    found = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp")):
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            if match := RENDERER_INTERNALS.search(line):
                found.append(f"src/{path.relative_to(src).as_posix()}:{number}: names the renderer's internal {match.group(1)}")
    return found


def self_test():
    """One tree per rule, with one file that breaks it and one that keeps to it: only the first may be reported."""
    cases = [("dsp/engine/Stage.h", "processor/PluginProcessor.h", "dsp/common/Levels.h"),
             ("dsp/common/Floor.h", "dsp/pitch/spectral/SplitFFT.h", "dsp/common/Levels.h"),
             ("bridge/Bus.h", "dsp/common/Levels.h", "bridge/SpscSampleFifo.h"),
             ("parameters/Layout.cpp", "processor/RawParamCache.h", "parameters/ParameterIds.h"),
             ("state/Restore.cpp", "processor/PluginProcessor.h", "processor/BuildInfo.h"),
             ("editor/Panel.cpp", "dsp/engine/EqStage.h", "bridge/EditorContext.h"),
             ("editor/Panel.cpp", "processor/PluginProcessor.h", "dsp/common/DecibelGain.h"),
             ("ui/sections/Knob.cpp", "dsp/clean/ProGate.h", "bridge/EditorContext.h"),
             ("ui/sections/Auto.cpp", "editor/AutoPassDriver.h", "ui/auto/AutoPassDriver.h"),
             ("ui/widgets/Panel.h", "ui/displays/scope/ScopePanel.h", "ui/widgets/ScopeFeed.h"),
             ("ui/render/PictureCache.cpp", "ui/theme/HeaderLook.h", "ui/render/ImageBlit.h")]
    failures = 0
    for file, breaking, keeping in cases:
        with tempfile.TemporaryDirectory() as directory:
            src = pathlib.Path(directory)
            for name, included in ((file, breaking), (file.replace(".", "Ok."), keeping)):
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(f'#include "{included}"\n')
            # The editor's composition file may include the processor.
            (src / "editor").mkdir(exist_ok=True)
            (src / "editor/PluginEditor.cpp").write_text('#include "processor/PluginProcessor.h"\n')
            found = check(src, quiet=True)
            if len(found) != 1 or f"src/{file}:1" not in found[0]:
                print(f"FAILED: {file} including {breaking} (and {keeping} beside it) gave {found}")
                failures += 1
    print(f"self-test: {len(cases) - failures} of {len(cases)} rules caught their violation")
    with tempfile.TemporaryDirectory() as directory:
        src = pathlib.Path(directory)
        (src / "ui/render").mkdir(parents=True)
        (src / "ui/render/Fill.cpp").write_text("// drawn through juce::Graphics\nauto* s = juce::RenderingHelpers::SoftwareRendererSavedState();\n")
        (src / "ui/render/Plain.cpp").write_text("// the renderers differ from one framework version to the next\n")
        found = renderer_internals(src)
        if len(found) != 1 or "src/ui/render/Fill.cpp:2" not in found[0]:
            print(f"FAILED: a file naming the renderer's internals gave {found}")
            failures += 1
        else:
            print("self-test: a file naming the renderer's internals was caught")
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()

    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    violations = check(src) + renderer_internals(src)
    if violations:
        print(f"\n{len(violations)} include(s) or name(s) break the rules:")
        print("\n".join("  " + v for v in violations))
        return 1
    print("\nEvery include keeps to the rules.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
