"""How the text a page shows is compared with the text a program wrote.

A line that holds only "..." leaves out any number of lines (none included), so a page can
show the start, the end or a few parts of a long file. "Elapsed time: ..." lines match
whatever time the run took.
"""

import re

ELISION = "..."
ELAPSED = re.compile(r"^Elapsed time: .*$")
SHOWN_ELAPSED = "Elapsed time: 0:00:00"


def _same(shown, actual):
    return shown == actual or (ELAPSED.match(shown) is not None and ELAPSED.match(actual) is not None)


def _segments(shown):
    """The runs of shown lines between the elisions."""
    segments = [[]]
    for line in shown:
        if line.strip() == ELISION:
            segments.append([])
        else:
            segments[-1].append(line)
    return segments


def _matches_at(segment, actual, position):
    return (position + len(segment) <= len(actual)
            and all(_same(s, a) for s, a in zip(segment, actual[position:position + len(segment)])))


def _find(segment, actual, start, stop):
    for position in range(start, stop - len(segment) + 1):
        if _matches_at(segment, actual[:stop], position):
            return position
    return None


def matches(shown, actual):
    """Whether the shown lines stand for the actual ones."""
    segments = _segments(shown)
    if len(segments) == 1:
        return len(shown) == len(actual) and _matches_at(shown, actual, 0)
    first, middle, last = segments[0], segments[1:-1], segments[-1]
    if len(first) + len(last) > len(actual):
        return False
    if not _matches_at(first, actual, 0) or not _matches_at(last, actual, len(actual) - len(last)):
        return False
    # The earliest place of each middle part leaves the most room for the parts after it.
    position, stop = len(first), len(actual) - len(last)
    for segment in middle:
        found = _find(segment, actual, position, stop)
        if found is None:
            return False
        position = found + len(segment)
    return True


def _written_as_shown(actual):
    return [SHOWN_ELAPSED if ELAPSED.match(line) else line for line in actual]


def updated(shown, actual):
    """The lines to show for the actual ones, keeping the page's elisions, or None when a part
    between two elisions can no longer be placed (it is then for a person to choose)."""
    actual = _written_as_shown(actual)
    segments = _segments(shown)
    if len(segments) == 1:
        return actual
    first, middle, last = segments[0], segments[1:-1], segments[-1]
    head = actual[:len(first)]
    tail = actual[len(actual) - len(last):] if last else []
    result = list(head)
    for part in middle:
        result += [ELISION, *part]
    result += [ELISION, *tail]
    return result if matches(result, actual) else None
