#!/usr/bin/env python3
"""Checks that a plug-in shared object exports only its format's entry points.

Usage: check-plugin-exports.py LIBRARY...

On Linux the global symbols of two plug-ins loaded into one host can bind to each other, so everything of ours (the
vocoder library's generic names such as interp1, diff or decimate above all) must stay inside the library. Allowed are
the entry points of the plug-in formats, the linker's own markers, and the instances of standard-library templates
that the compiler gives default visibility. Prints every other exported symbol and exits 1 when there is one; exits 77
(skipped) when nm is missing.
"""

import shutil
import subprocess
import sys

ENTRY_POINTS = {
    "GetPluginFactory", "ModuleEntry", "ModuleExit",  # VST3
    "lv2_descriptor", "lv2ui_descriptor",             # LV2
    "CorvaneAUFactory", "JuceAUFactory",              # the component factory
}
LINKER_MARKERS = {"__bss_start", "_edata", "_end", "_init", "_fini"}
STANDARD_LIBRARY = ("std::", "__gnu_cxx::", "typeinfo for std::", "typeinfo name for std::", "vtable for std::",
                    "guard variable for std::")


def exported_symbols(library):
    """The demangled names of the defined dynamic symbols."""
    output = subprocess.run(["nm", "-D", "--defined-only", "-C", library], check=True, capture_output=True, text=True).stdout
    names = []
    for line in output.splitlines():
        parts = line.split(maxsplit=2)
        if len(parts) == 3:
            names.append(parts[2])
    return names


def unexpected(names):
    return [n for n in names if n not in ENTRY_POINTS and n not in LINKER_MARKERS and not n.startswith(STANDARD_LIBRARY)]


def main(libraries):
    if shutil.which("nm") is None:
        print("nm is not installed: skipped")
        return 77
    failed = False
    for library in libraries:
        names = exported_symbols(library)
        entries = sorted(n for n in names if n in ENTRY_POINTS)
        extra = unexpected(names)
        print(f"{library}: {len(names)} exported, entry points {', '.join(entries) or 'none'}")
        if not entries:
            print("  no entry point exported")
            failed = True
        for name in extra:
            print(f"  exported but not an entry point: {name}")
        failed = failed or bool(extra)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
