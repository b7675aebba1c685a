"""The code blocks of a Markdown page and the example markers in front of them.

A marker is an HTML comment on a line of its own, which a reader of the page does not see:

    <!-- example NAME: KIND ARGUMENT -->

It describes the code block that follows it (blank lines may stand between them). Fenced
blocks (``` or ~~~) and indented blocks (four blanks) both count.
"""

import re
from dataclasses import dataclass, field

MARKER = re.compile(r"^\s*<!--\s*example\s+([\w.-]+)\s*:\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^( {0,3})(`{3,}|~{3,})(.*)$")
INDENT = "    "


@dataclass(eq=False)
class Block:
    """A code block: its text lines and where they stand in the page (0-based, end excluded)."""
    first: int
    end: int
    indent: str
    lines: list = field(default_factory=list)
    fenced: bool = True


@dataclass
class Marker:
    """One example marker; `block` is None for a kind that takes no block or when none follows."""
    line: int
    name: str
    kind: str
    argument: str
    block: Block = None


def _fenced_block(lines, start):
    match = FENCE.match(lines[start])
    indent, fence = match.group(1), match.group(2)
    closing = re.compile(r"^ {0,3}" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$")
    end = start + 1
    while end < len(lines) and not closing.match(lines[end]):
        end += 1
    content = [line[len(indent):] if line.startswith(indent) else line.lstrip(" ")
               for line in lines[start + 1:end]]
    return Block(start + 1, end, indent, content, True), min(end + 1, len(lines))


def _indented_block(lines, start):
    end = start
    last_text = start
    while end < len(lines) and (lines[end].startswith(INDENT) or not lines[end].strip()):
        if lines[end].strip():
            last_text = end
        end += 1
    content = [line[len(INDENT):] for line in lines[start:last_text + 1]]
    return Block(start, last_text + 1, INDENT, content, False), last_text + 1


def find_blocks(lines):
    """Every code block of the page, in page order."""
    blocks = []
    i = 0
    may_start_indented = True
    while i < len(lines):
        line = lines[i]
        if FENCE.match(line):
            block, i = _fenced_block(lines, i)
            blocks.append(block)
            may_start_indented = False
        elif may_start_indented and line.startswith(INDENT) and line.strip():
            block, i = _indented_block(lines, i)
            blocks.append(block)
            may_start_indented = False
        else:
            # An indented block cannot continue a paragraph; it follows a blank line or a
            # marker, which is an HTML block of its own.
            may_start_indented = not line.strip() or bool(MARKER.match(line))
            i += 1
    return blocks


def block_start(block):
    """The page line that opens the block: its fence, or its first line when indented."""
    return block.first - 1 if block.fenced else block.first


def find_markers(lines, blocks):
    """Every example marker, each with the block that follows it when one does."""
    starts = {block_start(block): block for block in blocks}
    markers = []
    for number, line in enumerate(lines):
        match = MARKER.match(line)
        if not match:
            continue
        kind, _, argument = match.group(2).partition(" ")
        marker = Marker(number, match.group(1), kind.rstrip(","), argument.strip())
        following = number + 1
        while following < len(lines) and not lines[following].strip():
            following += 1
        marker.block = starts.get(following)
        markers.append(marker)
    return markers


def replace_blocks(lines, replacements):
    """The page with the text of some blocks replaced: `replacements` maps a block to its lines."""
    result = list(lines)
    for block in sorted(replacements, key=lambda b: b.first, reverse=True):
        new_lines = [block.indent + text if text else "" for text in replacements[block]]
        result[block.first:block.end] = new_lines
    return result
