#!/usr/bin/env python3
"""Case-insensitive find over a corpus, as Python lowers each character alone.

Prints one JSON object per line: {"text", "query", "matches": [[start, end], ...]},
byte offsets into the UTF-8 text. Every character is of Unicode 14 or older, so
that Python's tables and ICU's agree.
"""
import json
import sys

CORPUS = [
    "Straße STRASSE strasse Ærø ŒUVRE œuvre ÉCOLE école",
    "ΟΔΥΣΣΕΥΣ Ὀδυσσεύς σοφός ΣΟΦΟΣ ς σ Σ",
    "Привет МИР мир ЁЛКА ёлка Ґ ґ",
    "İstanbul İİ ı I i İ̇",
    "ß ẞ ss SS",
    "ﬁ ﬂ ﬃ Ǆ ǅ ǆ և",
    "😀 👍🏽 🇫🇷 ⚽ A😀a",
    "K Kelvin k Ω ω Å å",
    "Ᏸ ᏸ Ꭰ ꭰ Ა ა 𐐀 𐐨",
]


def lowered(text):
    out = bytearray()
    starts = []
    position = 0
    for c in text:
        low = c.lower().encode("utf-8")
        out += low
        starts += [position] * len(low)
        position += len(c.encode("utf-8"))
    return bytes(out), starts


def find(text, query):
    low_text, starts = lowered(text)
    low_query, _ = lowered(query)
    if not low_text or not low_query:
        return []
    ends = {}
    position = 0
    for c in text:
        size = len(c.encode("utf-8"))
        ends[position] = position + size
        position += size
    matches = []
    p = 0
    while True:
        s = low_text.find(low_query, p)
        if s < 0:
            break
        e = s + len(low_query)
        match = (starts[s], ends[starts[e - 1]])
        matches.append(list(match))
        p = e
        while p < len(low_text) and starts[p] < match[1]:
            p += 1
        if p >= len(low_text):
            break
    return matches


def queries(text):
    seen = []
    for i in range(len(text)):
        for piece in (text[i:i + 1], text[i:i + 2], text[i:i + 3]):
            for q in (piece, piece.upper(), piece.lower()):
                if q.strip() and q not in seen:
                    seen.append(q)
    seen.append(text.upper())
    return seen


for text in CORPUS:
    for query in queries(text):
        line = json.dumps({"text": text, "query": query, "matches": find(text, query)}, ensure_ascii=False)
        sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
