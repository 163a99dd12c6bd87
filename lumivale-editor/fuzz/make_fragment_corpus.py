#!/usr/bin/env python3
"""Writes the seed payloads of fragment_fuzz into fragment_corpus/ beside this file."""
import json
import pathlib
import struct

DECK = "01HD0000000000000000000001"
SLIDE = "01HZ0000000000000000000001"
TEXT = {"id": "01HE0000000000000000000001", "transform": {"x": 10, "y": 20, "w": 300, "h": 80},
        "kind": {"type": "text", "content": "Hello", "font_family": "Inter", "font_size": 28, "weight": "bold",
                 "color": {"r": 24, "g": 27, "b": 41, "a": 255}, "align": "left",
                 "runs": [{"text": "Hel", "italic": True}, {"text": "lo"}]}}
IMAGE = {"id": "01HE0000000000000000000002", "transform": {"x": 0, "y": 0, "w": 64, "h": 64},
         "group": "01HG0000000000000000000001", "kind": {"type": "image", "asset": "assets/a.png"}}
SLIDE_ITEM = {"id": SLIDE, "size": {"w": 1920, "h": 1080}, "background": {"color": {"r": 245, "g": 242, "b": 234, "a": 255}},
              "elements": [TEXT], "notes": "Notes"}


def payload(header, assets):
    text = json.dumps(header, separators=(",", ":")).encode()
    return b"LMVCLIP\0" + struct.pack("<II", 1, len(text)) + text + b"".join(assets)


def header(content, assets, backgrounds=None):
    out = {"source_deck": DECK, "source_slide": SLIDE, "content": content,
           "assets": [{"path": path, "len": len(data)} for path, data in assets]}
    if backgrounds:
        out["theme_backgrounds"] = backgrounds
    return out


here = pathlib.Path(__file__).parent / "fragment_corpus"
here.mkdir(exist_ok=True)
png = b"\x89PNG\r\n\x1a\n" + bytes(24)
seeds = {
    "elements": payload(header({"type": "elements", "items": [TEXT, IMAGE]}, [("assets/a.png", png)]), [png]),
    "slides": payload(header({"type": "slides", "items": [SLIDE_ITEM]}, [],
                             {SLIDE: {"r": 1, "g": 2, "b": 3, "a": 255}}), []),
    "array_form": payload(header(["elements", [TEXT]], [("assets/x", b"ab"), ("assets/y", b"")]), [b"ab"]),
}
for name, data in seeds.items():
    (here / name).write_bytes(data)
