"""Walkable grid files from text maps.

A text map draws the walkable cells of a scene from above: each character is one cell,
"." walkable and anything else blocked. The last line is z = 0 and each line above it is
one cell further along z; the first character of a line is x = 0. The grid file the
client reads holds a little-endian 8-byte float (not read, written as 0), the 32-bit
count of walkable cells, then the x and y (world z) of each as 32-bit integers, in the
order of the lines from z = 0 up and of the characters from left to right.
"""
import struct

WALKABLE = "."


def walkable_cells(text):
    lines = text.splitlines()
    cells = []
    for z, line in enumerate(reversed(lines)):
        for x, char in enumerate(line):
            if char == WALKABLE:
                cells.append((x, z))
    return cells


def grid_file(text):
    cells = walkable_cells(text)
    out = bytearray(struct.pack("<di", 0.0, len(cells)))
    for x, z in cells:
        out += struct.pack("<ii", x, z)
    return bytes(out)
