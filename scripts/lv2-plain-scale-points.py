#!/usr/bin/env python3
"""Gives every list entry of the generated LV2 description (dsp.ttl) the plain value it stands for.

  lv2-plain-scale-points.py DSP_TTL

The framework writes each discrete parameter with its plain range (lv2:minimum 0 ; lv2:maximum n - 1 for a choice of
n items) but gives its scale points normalised values (i / (n - 1)), while its wrapper reads every incoming value as a
plain one: a host that offers the list would send 0.25 for the second of five items, which the plug-in reads as the
first. This rewrites the k-th scale point of each parameter to minimum + k * (maximum - minimum) / (n - 1), the value
the k-th item has in the parameter's own range (for a choice, its index; switches keep 0 and 1). Running it again
changes nothing. Exits non-zero, leaving the file as it was, when a parameter with scale points lacks its range.
"""
import re
import sys

RANGE = re.compile(r"lv2:(minimum|maximum)\s+(\S+?)\s*[;.\s]")
VALUE = re.compile(r"(rdf:value\s+)(\S+?)(\s*;)")


def plain(number):
    return str(int(number)) if float(number).is_integer() else repr(number)


def rewrite_block(block):
    if "lv2:scalePoint" not in block:
        return block
    bounds = dict((name, float(value)) for name, value in RANGE.findall(block))
    if set(bounds) != {"minimum", "maximum"}:
        raise ValueError("a parameter with scale points has no lv2:minimum and lv2:maximum:\n" + block[:200])
    count = len(VALUE.findall(block))
    if count < 2:
        raise ValueError("a parameter lists fewer than two scale points:\n" + block[:200])
    low, high = bounds["minimum"], bounds["maximum"]
    index = iter(range(count))
    return VALUE.sub(lambda m: m.group(1) + plain(low + next(index) * (high - low) / (count - 1)) + m.group(3), block)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path = argv[1]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        rewritten = "\n\n".join(rewrite_block(block) for block in text.split("\n\n"))
    except ValueError as error:
        print(f"lv2-plain-scale-points: {path}: {error}", file=sys.stderr)
        return 1
    if rewritten != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(rewritten)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
