#!/usr/bin/env python3
"""Writes an LV2 state directory (manifest.ttl + state.ttl) that restores a Corvane state chunk.

Usage: lv2_state_dir.py STATE_FILE PLUGIN_URI OUT_DIR

STATE_FILE is the plug-in's state chunk as corvane-render --save-state writes it. JUCE's LV2 wrapper keeps
that chunk in a single string property, PLUGIN_URI + ":StateString", holding the chunk in JUCE's own
MemoryBlock::toBase64Encoding form: the byte count in decimal, a '.', then the bits taken six at a time from
the least significant end, each mapped through JUCE's table (not RFC 4648 base64).
"""
import os
import sys

MAX_STATE_BYTES = 64 * 1024 * 1024
JUCE_BASE64_TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(data: bytes) -> str:
    bits = int.from_bytes(data, "little")
    num_chars = (len(data) * 8 + 5) // 6
    chars = [JUCE_BASE64_TABLE[(bits >> (6 * i)) & 0x3F] for i in range(num_chars)]
    return f"{len(data)}." + "".join(chars)


def turtle_iri(text: str) -> str:
    if any(c in text for c in '<>"{}|^`\\ \t\r\n'):
        raise ValueError(f"not usable as an IRI: {text!r}")
    return f"<{text}>"


PREFIXES = """@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
"""


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    state_file, plugin_uri, out_dir = argv[1:]

    size = os.path.getsize(state_file)
    if size > MAX_STATE_BYTES:
        print(f"lv2_state_dir: {state_file} is larger than {MAX_STATE_BYTES} bytes", file=sys.stderr)
        return 1
    with open(state_file, "rb") as f:
        chunk = f.read()

    plugin = turtle_iri(plugin_uri)
    property_iri = turtle_iri(plugin_uri + ":StateString")
    os.makedirs(out_dir, exist_ok=True)

    # The encoded text only uses [0-9A-Za-z.+], so it needs no escaping inside a Turtle string.
    with open(os.path.join(out_dir, "state.ttl"), "w", encoding="utf-8") as f:
        f.write(PREFIXES + f"\n<>\n\ta pset:Preset ;\n\tlv2:appliesTo {plugin} ;\n"
                f"\tstate:state [\n\t\t{property_iri} \"{juce_base64(chunk)}\"\n\t] .\n")
    with open(os.path.join(out_dir, "manifest.ttl"), "w", encoding="utf-8") as f:
        f.write(PREFIXES + f"\n<state.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo {plugin} ;\n"
                f"\trdfs:seeAlso <state.ttl> .\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
