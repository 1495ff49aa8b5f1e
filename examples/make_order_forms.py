#!/usr/bin/env python3
"""Writes the two sample form files Order_old.dfm and Order.dfm of this folder.

Each form is described below as a tree of objects and property values, in the order the form
designer stores them. The two versions differ in a few properties, so that comparing them
shows what changed. Run it from anywhere: python3 examples/make_order_forms.py
"""

import math
import os
import struct

# ---- The two versions of the order form -------------------------------------------------

LOGO = bytes(range(0x20, 0x20 + 40))  # a stand-in for a small picture: 40 bytes of data


def order_form(version):
    new = version == "new"
    return Obj("TOrderForm", "OrderForm", [
        ("Left", Int(120)),
        ("Top", Int(80)),
        ("Width", Int(720 if new else 640)),
        ("Height", Int(480)),
        ("Caption", Str("Order entry - customer orders" if new else "Order entry")),
        ("BorderIcons", Set(["biSystemMenu", "biMinimize"] + (["biMaximize"] if new else []))),
        ("Font.Name", Str("Tahoma")),
        ("Font.Style", Set([])),
        ("Scaled", Bool(True)),
        ("Position", Ident("poScreenCenter")),
        ("PixelsPerInch", Int(96)),
    ], children=[
        Obj("TLabel", "CustomerLabel", [
            ("Left", Int(16)),
            ("Top", Int(16)),
            ("Caption", Str("Customer:")),
            ("Hint", Str("The customer's name as it appears on the invoice, "
                         "with the company's legal form")),
        ]),
        Obj("TEdit", "DiscountEdit", [
            ("Left", Int(96)),
            ("Top", Int(44)),
            ("Discount", Float(3.75 if new else 2.5)),
            ("TabOrder", Int(1)),
        ]),
        Obj("TListView", "ItemsView", [
            ("Left", Int(16)),
            ("Top", Int(80)),
            ("Columns", Collection(
                [[("Caption", Str("Article")), ("Width", Int(200))],
                 [("Caption", Str("Quantity")), ("Width", Int(80))]] +
                ([[("Caption", Str("Price")), ("Width", Int(90))]] if new else []))),
            ("OnDblClick", Ident("ItemsViewDblClick")),
        ]),
        Obj("TMemo", "NotesMemo", [
            ("Lines.Strings", List([Str("Deliver to the back door."),
                                    Str("Call before delivery.")] +
                                   ([Str("Invoice by e-mail.")] if new else []))),
            ("ReadOnly", Bool(False)),
        ]),
        Obj("TImage", "LogoImage", [
            ("Picture.Data", Binary(LOGO)),
            ("Stretch", Bool(True)),
        ]),
    ])


# ---- Encoding as a binary form stream ----------------------------------------------------

def short_text(text):
    data = text.encode("cp1252")
    assert len(data) < 256
    return bytes([len(data)]) + data


class Obj:
    def __init__(self, class_name, name, properties, children=()):
        self.class_name, self.name = class_name, name
        self.properties, self.children = properties, children

    def encode(self):
        out = short_text(self.class_name) + short_text(self.name)
        for name, value in self.properties:
            out += short_text(name) + value.encode()
        out += b"\x00"
        for child in self.children:
            out += child.encode()
        return out + b"\x00"


class Int:
    def __init__(self, value):
        self.value = value

    def encode(self):
        if -128 <= self.value < 128:
            return b"\x02" + struct.pack("<b", self.value)
        if -32768 <= self.value < 32768:
            return b"\x03" + struct.pack("<h", self.value)
        return b"\x04" + struct.pack("<i", self.value)


class Float:
    """An 80-bit extended value: 64-bit significand with explicit integer bit, then sign and
    exponent biased by 16383."""

    def __init__(self, value):
        self.value = value

    def encode(self):
        if self.value == 0:
            return b"\x05" + bytes(10)
        mantissa, exponent = math.frexp(abs(self.value))  # value = mantissa * 2**exponent
        significand = int(mantissa * (1 << 64))
        sign = 0x8000 if self.value < 0 else 0
        return b"\x05" + struct.pack("<QH", significand, sign | (exponent - 1 + 16383))


class Str:
    def __init__(self, text):
        self.data = text.encode("cp1252")

    def encode(self):
        if len(self.data) < 256:
            return b"\x06" + bytes([len(self.data)]) + self.data
        return b"\x0c" + struct.pack("<i", len(self.data)) + self.data


class Ident:
    def __init__(self, name):
        self.name = name

    def encode(self):
        return b"\x07" + short_text(self.name)


class Bool:
    def __init__(self, value):
        self.value = value

    def encode(self):
        return b"\x09" if self.value else b"\x08"


class Set:
    def __init__(self, members):
        self.members = members

    def encode(self):
        return b"\x0b" + b"".join(short_text(m) for m in self.members) + b"\x00"


class List:
    def __init__(self, items):
        self.items = items

    def encode(self):
        return b"\x01" + b"".join(item.encode() for item in self.items) + b"\x00"


class Collection:
    def __init__(self, items):
        self.items = items

    def encode(self):
        out = b"\x0e"
        for properties in self.items:
            out += b"\x01"
            for name, value in properties:
                out += short_text(name) + value.encode()
            out += b"\x00"
        return out + b"\x00"


class Binary:
    def __init__(self, data):
        self.data = data

    def encode(self):
        return b"\x0a" + struct.pack("<i", len(self.data)) + self.data


def form_file(root):
    """The resource header (RCDATA named after the form's class) and the binary form stream."""
    stream = b"TPF0" + root.encode()
    name = root.class_name.upper().encode("cp1252")
    header = b"\xff\x0a\x00" + name + b"\x00" + struct.pack("<HI", 0x1030, len(stream))
    return header + stream


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for version, file_name in (("old", "Order_old.dfm"), ("new", "Order.dfm")):
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(form_file(order_form(version)))


if __name__ == "__main__":
    main()
