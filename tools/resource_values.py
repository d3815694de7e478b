#!/usr/bin/env python3
"""Prints the values of a Windows resource from its raw bytes on stdin (as `wrestool -x --raw`
writes them), one NAME=VALUE a line.

  resource_values.py version   a VERSIONINFO: FixedFileVersion, FixedProductVersion and every
                               string of its StringFileInfo tables (FileVersion, ProductName...)
  resource_values.py strings   a string table block: ID=TEXT for each string that is not empty
                               (block 1 holds the ids 0 to 15)
  resource_values.py strings BLOCK   likewise, numbering from block BLOCK's first id

Exits 1 with a message on stderr when the bytes are not such a resource."""
import struct
import sys


class Malformed(Exception):
    pass


def align4(n):
    return (n + 3) & ~3


def node(data, pos, end):
    """One node of the version tree at pos: (key, wType, value bytes, children span, next pos)."""
    if pos + 6 > end:
        raise Malformed("node header past the end")
    length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
    node_end = pos + length
    if length < 6 or node_end > end:
        raise Malformed("node length %d out of bounds" % length)
    key_start = pos + 6
    key_end = key_start
    while key_end + 1 < node_end and data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    if key_end + 1 >= node_end:
        raise Malformed("unterminated key")
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = align4(key_end + 2)
    # Text values count characters, binary ones bytes.
    size = value_length * 2 if value_type == 1 else value_length
    value_end = min(value_start + size, node_end)
    value = data[value_start:value_end]
    children = align4(value_end)
    return key, value_type, value, (children, node_end), align4(node_end)


def children(data, span):
    pos, end = span
    while pos < end:
        key, value_type, value, child_span, pos = node(data, pos, end)
        yield key, value_type, value, child_span


def text(value):
    s = value.decode("utf-16-le", errors="replace")
    return s.split("\0", 1)[0]


def version(data):
    key, _, fixed, span, _ = node(data, 0, len(data))
    if key != "VS_VERSION_INFO":
        raise Malformed("root key is %r" % key)
    if len(fixed) < 52 or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise Malformed("no VS_FIXEDFILEINFO")
    fms, fls, pms, pls = struct.unpack_from("<IIII", fixed, 8)
    quad = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    out = [("FixedFileVersion", quad(fms, fls)), ("FixedProductVersion", quad(pms, pls))]
    for name, _, value, sub in children(data, span):
        if name == "StringFileInfo":
            for table, _, _, strings in children(data, sub):
                for s_key, _, s_value, _ in children(data, strings):
                    out.append((s_key, text(s_value)))
        elif name == "VarFileInfo":
            for v_key, _, v_value, _ in children(data, sub):
                if v_key == "Translation" and len(v_value) >= 4:
                    lang, codepage = struct.unpack_from("<HH", v_value)
                    out.append(("Translation", "%04x,%d" % (lang, codepage)))
    return out


def strings(data, block):
    out = []
    pos = 0
    for index in range(16):
        if pos + 2 > len(data):
            raise Malformed("string table ends at string %d" % index)
        (count,) = struct.unpack_from("<H", data, pos)
        pos += 2
        if pos + 2 * count > len(data):
            raise Malformed("string %d runs past the end" % index)
        if count:
            out.append((str((block - 1) * 16 + index), data[pos:pos + 2 * count].decode("utf-16-le")))
        pos += 2 * count
    return out


def main(argv):
    if len(argv) < 2 or argv[1] not in ("version", "strings") or len(argv) > 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    data = sys.stdin.buffer.read()
    try:
        if argv[1] == "version":
            values = version(data)
        else:
            values = strings(data, int(argv[2]) if len(argv) == 3 else 1)
    except (Malformed, struct.error, UnicodeDecodeError, ValueError) as e:
        print("resource_values: not a %s resource: %s" % (argv[1], e), file=sys.stderr)
        return 1
    for name, value in values:
        print("%s=%s" % (name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
