#!/usr/bin/env python3
"""Writes the hand-made seed inputs of convert_form_fuzzer, double_byte_convert_fuzzer,
registry_file_fuzzer and run_fuzzer into fuzz/seeds/<target>/.

The seeds are small forms and registry files of our own that reach every value kind, the
object prefix flags, collections, long and double-byte texts, broken data, and the run's
failures; fuzzing starts from them, and CTest replays them with every input found later.
Files this script writes begin with "seed-"; regression inputs found by fuzzing sit beside
them under their own names. The seeds of text_form_fuzzer, text forms written by hand and two
binary streams, are kept as they are in seeds/text_form_fuzzer/ and not written here; nor are
those of form_tree_fuzzer, copies of a few of both kept in seeds/form_tree_fuzzer/, nor those
of change_list_fuzzer, pairs of small text forms kept in seeds/change_list_fuzzer/. Run it
from anywhere: python3 fuzz/make_seeds.py
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- Binary form streams --------------------------------------------------------------------


def short(text):
    data = text if isinstance(text, bytes) else text.encode("latin-1")
    return bytes([len(data)]) + data


def int_value(n):
    if -128 <= n <= 127:
        return b"\x02" + struct.pack("<b", n)
    if -32768 <= n <= 32767:
        return b"\x03" + struct.pack("<h", n)
    return b"\x04" + struct.pack("<i", n)


def float80(sign, exponent, significand):
    return b"\x05" + struct.pack("<QH", significand, (sign << 15) | exponent)


def string_value(data):
    if len(data) < 256:
        return b"\x06" + short(data)
    return b"\x0c" + struct.pack("<i", len(data)) + data


def ident(name):
    return b"\x07" + short(name)


def binary(data):
    return b"\x0a" + struct.pack("<i", len(data)) + data


def set_value(members):
    return b"\x0b" + b"".join(short(m) for m in members) + b"\x00"


def list_value(values):
    return b"\x01" + b"".join(values) + b"\x00"


def collection(items):
    """items: (index or None, [(name, value)])"""
    out = b"\x0e"
    for index, properties in items:
        if index is not None:
            out += int_value(index)
        out += b"\x01" + props(properties)
    return out + b"\x00"


def wide(text):
    units = text.encode("utf-16-le")
    return b"\x12" + struct.pack("<i", len(units) // 2) + units


def utf8(data):
    return b"\x14" + struct.pack("<i", len(data)) + data


def props(properties):
    return b"".join(short(name) + value for name, value in properties) + b"\x00"


def obj(cls, name, properties=(), children=(), prefix=b""):
    return prefix + short(cls) + short(name) + props(properties) + b"".join(children) + b"\x00"


def stream(root):
    return b"TPF0" + root


def form_file(body, name=b"FORM"):
    return b"\xff\x0a\x00" + name + b"\x00\x30\x10" + struct.pack("<I", len(body)) + body


DBCS_TEXT = b"Caption " + b"\x82\xa0\x82\xa2" * 20 + b" end"
# 63 single bytes, then a lead byte right where a long line would be cut.
CUT_TEXT = b"a" * 63 + b"\x81\x40" + b"b" * 70 + b"\xe0'" + b"\x93\xfa\x96\x7b"

EVERY_VALUE = [
    ("Int8", int_value(-1)),
    ("Int16", int_value(-32768)),
    ("Int32", int_value(2147483647)),
    ("One", float80(0, 16383, 1 << 63)),
    ("Tenth", float80(0, 16379, 0xCCCCCCCCCCCCCCCD)),
    ("Infinity", float80(1, 0x7FFF, 1 << 63)),
    ("NaN", float80(0, 0x7FFF, (1 << 63) | 1)),
    ("Denormal", float80(0, 0, 1)),
    ("Unnormal", float80(0, 100, 1)),
    ("Text", string_value(b"It's a \"text\"\twith\x01controls")),
    ("Empty", string_value(b"")),
    ("Long", string_value(b"x" * 300)),
    ("Ident", ident("alClient")),
    ("No", b"\x08"),
    ("Yes", b"\x09"),
    ("Data", binary(bytes(range(256)) + b"\x00" * 40)),
    ("Style", set_value(["fsBold", "fsItalic"])),
    ("NoStyle", set_value([])),
    ("Nil", b"\x0d"),
    ("Strings", list_value([string_value(b"one"), int_value(2), list_value([b"\x09"])])),
    ("Single", b"\x0f" + struct.pack("<f", 1.5)),
    ("Currency", b"\x10" + struct.pack("<q", 12345678)),
    ("Date", b"\x11" + struct.pack("<d", 36526.5)),
    ("Wide", wide("Gr\u00fc\u00dfe \u65e5\u672c \U0001F600")),
    ("Int64", b"\x13" + struct.pack("<q", -(1 << 63))),
    ("Utf8", utf8("Stra\u00dfe \u65e5\u672c".encode("utf-8"))),
    ("Dbcs", string_value(DBCS_TEXT)),
    ("Cut", string_value(CUT_TEXT)),
]

FORMS = {
    "tiny": stream(obj("TBox", "Box1", [("Width", int_value(300)), ("Caption", string_value(b"Hi"))])),
    "every-value": stream(obj("TForm1", "Form1", EVERY_VALUE)),
    "children": stream(obj("TForm", "Main", [("Left", int_value(8))], [
        obj("TPanel", "Panel1", [("Align", ident("alTop"))], [
            obj("TButton", "", [("Caption", string_value(b"OK"))]),
        ]),
        obj("TEdit", "Edit1", prefix=b"\xf1"),
        obj("TLabel", "Label1", prefix=b"\xf3" + int_value(7)),
        obj("TMemo", "Memo1", prefix=b"\xf2" + int_value(300)),
        obj("TFrame", "Frame1", prefix=b"\xf4"),
    ])),
    "collection": stream(obj("TListView", "List", [
        ("Columns", collection([
            (None, [("Caption", string_value(b"Article")), ("Width", int_value(200))]),
            (3, [("Caption", string_value(b"Count"))]),
            (70000, []),
        ])),
        ("Empty", collection([])),
    ])),
    "dbcs-lines": stream(obj("TForm", "F", [
        ("A", string_value(DBCS_TEXT * 3)),
        ("B", string_value(CUT_TEXT)),
        ("C", string_value(b"\x81" * 200)),
        ("D", string_value(b"'\x81'" * 40)),
    ])),
    # Broken data: each must fail with the converter's own failure.
    "bad-signature": b"TPF1" + obj("TBox", "Box1"),
    "cut-in-value": stream(obj("TForm", "F", [("Long", string_value(b"y" * 300))]))[:40],
    "bad-tag": stream(short("TForm") + short("F") + short("P") + b"\x7f\x00\x00"),
    "negative-long": stream(short("TForm") + short("F") + short("P") + b"\x0c\xff\xff\xff\xff\x00\x00"),
    "short-utf8": stream(short("TForm") + short("F") + short("P") + b"\x14\x00\x10\x00\x00" + b"\xc3\x28" * 1000),
    "invalid-utf8": stream(obj("TForm", "F", [("P", utf8(b"\xc3\x28\xed\xa0\x80\xf4\x90"))])),
}

# ---- Registry files -------------------------------------------------------------------------

REGISTRY = {
    "regedit4.reg": (
        "REGEDIT4\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\r\n"
        "\"ProgramBase\"=\"C:\\\\Apps\\\\Revision\"\r\n"
        "@=\"default\"\r\n"
        "\"Count\"=dword:0000002a\r\n"
        "\"Blob\"=hex:01,02,ff,\\\r\n  03,04\r\n"
        "\"Expand\"=hex(2):25,54,45,4d,50,25,00\r\n"
        "; a comment\r\n"
        "[-HKEY_LOCAL_MACHINE\\Software\\Old]\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
        "\"Gone\"=-\r\n"
    ).encode("latin-1"),
    "version5-utf16.reg": b"\xff\xfe" + (
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\r\n"
        "\"ProgramBase\"=\"C:\\\\Programme\\\\R\u00e9vision\"\r\n"
        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
        "\"Typed\"=hex(ffff0001):00\r\n"
    ).encode("utf-16-le"),
    "version5-utf8-bom.reg": b"\xef\xbb\xbf" + (
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n"
        "\"ProgramBase\"=\"/opt/veldrake\"\n"
    ).encode("utf-8"),
    "bad-lines.reg": b"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"V\"=dword:123456789\n",
    "open-continuation.reg": b"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"V\"=hex:01,\\\n",
    "value-outside-key.reg": b"REGEDIT4\n\"V\"=\"x\"\n",
    "odd-utf16.reg": b"\xff\xfe\x52\x00\x45",
}

# ---- The run --------------------------------------------------------------------------------

FIELD_SEPARATOR = b"\n#|#\n"


def run_input(settings, command_line, temporary=b"C:\\Temp\\", program_base=b"C:\\Apps\\Revision\x00",
              first=None, second=None):
    first = form_file(FORMS["tiny"]) if first is None else first
    second = form_file(FORMS["tiny"]) if second is None else second
    return FIELD_SEPARATOR.join([bytes(settings), command_line, temporary, program_base, first, second])


RUNS = {
    "complete": run_input([0], b"D:\\Proj\\Main.dfm D:\\Old\\Main_3.dfm"),
    "quoted": run_input([0], b"\"\" \"C:\\My Forms\\a.dfm\" b.dfm extra"),
    "every-value": run_input([0], b"a.dfm b.txt", first=form_file(FORMS["every-value"]),
                             second=form_file(FORMS["collection"])),
    "dbcs-names": run_input([0, 0, 0, 0, 0x81, 0x9f, 0xe0, 0xfc], b"C:\\\x81\\\x83\\Main.dfm \x81\\.dfm",
                            temporary=b"C:\\\x81\\"),
    "no-arguments": run_input([0], b""),
    "no-key": run_input([1], b"a.dfm b.dfm"),
    "read-only-key": run_input([2], b"a.dfm b.dfm"),
    "dword-value": run_input([0, 4], b"a.dfm b.dfm", program_base=b"\x01\x00\x00\x00"),
    "expand-value": run_input([0, 2], b"a.dfm b.dfm", program_base=b"%ProgramFiles%\\R\x00"),
    "value-query-fails": run_input([8], b"a.dfm b.dfm"),
    "wrong-extension": run_input([0], b"a.txt b.dfm"),
    "missing-second": run_input([0, 0, 0, 2], b"a.dfm"),
    "locked-text": run_input([0, 0, 0, 4], b"a.dfm b.dfm"),
    "folder-text": run_input([0, 0, 0, 8], b"a.dfm b.dfm"),
    "out-of-memory": run_input([0, 0, 0, 16], b"a.dfm b.dfm"),
    "tool-fails": run_input([0x80], b"a.dfm b.dfm"),
    "tool-status": run_input([0, 0, 0, 0xe0], b"a.dfm b.dfm"),
    "broken-form": run_input([0x40], b"a.dfm b.dfm", second=form_file(FORMS["cut-in-value"])),
    "long-path": run_input([0], b"a.dfm " + b"\\x" * 700 + b".dfm"),
    "split-argv": run_input([0x20], b"/p/a.dfm\t/q/a.dfm"),
    "text-mode": run_input([0], b"--text a.dfm"),
    "text-mode-stream": run_input([0], b"--text --stream a.bin", first=FORMS["every-value"]),
    "text-mode-usage": run_input([0], b"--text"),
}


def write(target, name, data):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def main():
    for name, body in FORMS.items():
        write("convert_form_fuzzer", name + ".dfm", form_file(body))
        write("convert_form_fuzzer", name + ".bin", body)
        # Settings: lead-byte set, read piece size, output limit (0xFFFF: none).
        write("double_byte_convert_fuzzer", name + ".dfm", bytes([0, 0, 0xFF, 0xFF]) + form_file(body))
        write("double_byte_convert_fuzzer", name + "-pieces.bin", bytes([0x08 | 5, 6, 0xFF, 0xFF]) + body)
    write("double_byte_convert_fuzzer", "write-limit.bin", bytes([0x08, 255, 40, 0]) + FORMS["every-value"])
    write("double_byte_convert_fuzzer", "short-utf8-pieces.bin", bytes([0x08, 0, 0xFF, 0xFF]) + FORMS["short-utf8"])
    for name, content in REGISTRY.items():
        write("registry_file_fuzzer", name, content)
    for name, data in RUNS.items():
        write("run_fuzzer", name, data)


if __name__ == "__main__":
    main()
