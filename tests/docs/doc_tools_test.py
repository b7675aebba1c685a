"""Tests of the page reader and of the comparison that the documentation check uses."""

import unittest

import doc_pages
import shown_text

ACTUAL = ["header", "a", "b", "c", "Elapsed time: 0:00:03"]


class Matching(unittest.TestCase):
    CASES = [
        (["header", "a", "b", "c", "Elapsed time: 0:00:00"], True),
        (["header", "a", "b", "c"], False),
        (["header", "a", "X", "c", "Elapsed time: 0:00:00"], False),
        (["...", "c", "Elapsed time: 0:00:00"], True),
        (["header", "..."], True),
        (["...", "b", "..."], True),
        (["...", "b", "a", "..."], False),
        (["header", "...", "a", "...", "c", "..."], True),
        (["header", "a", "b", "c", "Elapsed time: 0:00:00", "..."], True),
        (["header", "a", "...", "a", "b", "c", "Elapsed time: 0:00:00"], False),
        (["..."], True),
    ]

    def test_table(self):
        for shown, expected in self.CASES:
            with self.subTest(shown=shown):
                self.assertEqual(expected, shown_text.matches(shown, ACTUAL))


class Updating(unittest.TestCase):
    CASES = [
        # Shown whole: the actual lines, with the elapsed time as the pages show it.
        (["old"], ["header", "a", "b", "c", "Elapsed time: 0:00:00"]),
        # The parts at either end keep their number of lines; the elisions stay.
        (["head", "...", "x", "y"], ["header", "...", "c", "Elapsed time: 0:00:00"]),
        (["...", "b", "..."], ["...", "b", "..."]),
        # A middle part that is no longer found is left to a person.
        (["...", "gone", "..."], None),
    ]

    def test_table(self):
        for shown, expected in self.CASES:
            with self.subTest(shown=shown):
                self.assertEqual(expected, shown_text.updated(shown, ACTUAL))


PAGE = """# A page

<!-- example one: file in.txt -->
```text
first
  second
```

Some prose
    that is indented but continues a paragraph.

<!-- example one: run, exit status 1 -->

    varnock in.txt

    still the same block

<!-- example one: folder examples/x -->
<!-- example one: screen -->
Not a block.
""".split("\n")


class PageReading(unittest.TestCase):
    def test_blocks_fenced_and_indented_but_not_a_paragraph(self):
        blocks = doc_pages.find_blocks(PAGE)
        self.assertEqual([["first", "  second"], ["varnock in.txt", "", "still the same block"]],
                         [block.lines for block in blocks])

    def test_markers_and_their_blocks(self):
        blocks = doc_pages.find_blocks(PAGE)
        markers = doc_pages.find_markers(PAGE, blocks)
        self.assertEqual([("file", "in.txt", blocks[0]), ("run", "exit status 1", blocks[1]),
                          ("folder", "examples/x", None), ("screen", "", None)],
                         [(m.kind, m.argument, m.block) for m in markers])

    def test_replaced_blocks_keep_their_form(self):
        blocks = doc_pages.find_blocks(PAGE)
        page = doc_pages.replace_blocks(PAGE, {blocks[0]: ["new"], blocks[1]: ["quillet run.nam", ""]})
        self.assertEqual(["```text", "new", "```"], page[3:6])
        self.assertEqual(["    quillet run.nam", ""], page[12:14])
        self.assertEqual(["", "<!-- example one: folder examples/x -->"], page[14:16])


if __name__ == "__main__":
    unittest.main()
