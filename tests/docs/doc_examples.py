#!/usr/bin/env python3
"""Runs the examples marked in documentation pages and compares what the programs write with
what the pages show; with --update it rewrites the shown output instead, for review.

    doc_examples.py [--update] --varnock BIN --quillet BIN --notice FILE --root DIR --work DIR PAGE...

An example is a set of marked code blocks of one name on one page (see doc_pages.py for the
marker). The kinds of marker:

    <!-- example NAME: folder PATH -->           start from a copy of PATH (from the root); no block
    <!-- example NAME: file FILE -->             the block is the input file FILE
    <!-- example NAME: run -->                   the block holds command lines (varnock or quillet
                                                 and its arguments), run in page order; a line
                                                 that ends with "> FILE" writes its standard
                                                 output to FILE, and its screen is standard error
    <!-- example NAME: run, exit status N -->    ... and each of them ends with status N, not 0
    <!-- example NAME: screen -->                what the run block before it wrote on the screen
    <!-- example NAME: output FILE -->           FILE as the example's runs have left it

Every input file is written before the first run, and output files are compared after the last
one. A page file that also stands in the copied folder must be the same there. The screen is
compared without the release notice that every run writes first; line ends do not count, since
a page cannot show them.
"""

import argparse
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
from dataclasses import dataclass, field

import doc_pages
import shown_text

KINDS_WITH_BLOCK = {"file", "run", "screen", "output"}
EXIT_STATUS = re.compile(r"^exit status (\d+)$")
NOT_MARKED_SCREEN = re.compile(r"^(Elapsed time: .*|Normal termination|normal termination)$")
RUN_TIMEOUT_SECONDS = 60


@dataclass
class Settings:
    programs: dict
    notice: str
    root: str
    work: str
    update: bool


@dataclass
class PageResult:
    """What checking one page found, and what --update would write into it."""
    path: str
    problems: list = field(default_factory=list)
    blocks: dict = field(default_factory=dict)
    marker_lines: dict = field(default_factory=dict)

    def problem(self, line, text):
        self.problems.append(f"{self.path}:{line + 1}: {text}")


def text_lines(text):
    lines = text.replace("\r\n", "\n").split("\n")
    return lines[:-1] if lines and lines[-1] == "" else lines


def diff(shown, actual):
    return "\n".join(difflib.unified_diff(shown, actual, "shown on the page", "written", lineterm=""))


def masked(text, folder, settings):
    text = text.replace("\r\n", "\n").replace("\n" + settings.notice + "\n", "")
    return text.replace(folder, "<folder>")


def compare_shown(result, marker, actual, what, settings):
    shown = marker.block.lines
    if shown_text.matches(shown, actual):
        return
    if settings.update:
        new_lines = shown_text.updated(shown, actual)
        if new_lines is not None:
            result.blocks[marker.block] = new_lines
            return
        what += " (a part between two \"...\" lines is no longer found; edit it by hand)"
    result.problem(marker.line, f"example {marker.name}: {what} differs:\n{diff(shown, actual)}")


def same_as_in_folder(result, marker, path):
    with open(path, encoding="utf-8", errors="replace", newline="") as existing:
        if text_lines(existing.read()) != marker.block.lines:
            result.problem(marker.line, f"example {marker.name}: {marker.argument} is shown "
                           "otherwise than it stands in the example's folder")


def prepare_inputs(result, markers, folder, settings):
    """Copies the example's folders, then writes the files the page shows (or compares them
    with the copied ones)."""
    for marker in markers:
        if marker.kind == "folder":
            shutil.copytree(os.path.join(settings.root, marker.argument), folder, dirs_exist_ok=True)
    written = {}
    for marker in (marker for marker in markers if marker.kind == "file"):
        path = os.path.join(folder, marker.argument)
        if os.path.exists(path) and marker.argument not in written:
            same_as_in_folder(result, marker, path)
            continue
        if written.get(marker.argument, marker.block.lines) != marker.block.lines:
            result.problem(marker.line, f"example {marker.name}: {marker.argument} is shown twice, "
                           "with different lines")
        written[marker.argument] = marker.block.lines
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as output:
            output.write("".join(line + "\n" for line in marker.block.lines))


def expected_status(result, marker):
    if not marker.argument:
        return 0
    match = EXIT_STATUS.match(marker.argument)
    if match:
        return int(match.group(1))
    result.problem(marker.line, f"example {marker.name}: \"{marker.argument}\" is not \"exit status N\"")
    return 0


def run_block(result, marker, folder, settings):
    """Runs the command lines of a run block; returns the screen lines they wrote together."""
    screen = ""
    statuses = []
    for line in marker.block.lines:
        words = shlex.split(line, comments=True)
        if not words:
            continue
        # "> FILE" at the end sends standard output to FILE; the screen is then standard error.
        redirect = None
        if len(words) >= 3 and words[-2] == ">":
            redirect = words[-1]
            words = words[:-2]
        program = settings.programs.get(os.path.basename(words[0]))
        if program is None:
            result.problem(marker.line, f"example {marker.name}: \"{words[0]}\" is neither varnock nor quillet")
            continue
        # The program sees the name it was called by on the page, as it would from the PATH.
        completed = subprocess.run([words[0], *words[1:]], executable=program, cwd=folder,
                                   capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
        statuses.append(completed.returncode)
        if redirect is not None:
            with open(os.path.join(folder, redirect), "wb") as out:
                out.write(completed.stdout)
            screen += masked(completed.stderr.decode("utf-8", errors="replace"), folder, settings)
            continue
        screen += masked(completed.stdout.decode("utf-8", errors="replace"), folder, settings)
        if completed.stderr:
            result.problem(marker.line, f"example {marker.name}: {line} wrote on standard error:\n"
                           + completed.stderr.decode("utf-8", errors="replace"))
    check_statuses(result, marker, statuses, settings)
    return text_lines(screen)


def check_statuses(result, marker, statuses, settings):
    expected = expected_status(result, marker)
    if all(status == expected for status in statuses):
        return
    if settings.update and len(set(statuses)) == 1:
        status = statuses[0]
        kind = "run" if status == 0 else f"run, exit status {status}"
        result.marker_lines[marker.line] = f"<!-- example {marker.name}: {kind} -->"
        return
    result.problem(marker.line, f"example {marker.name}: exit status {statuses}, expected {expected}")


def compare_output(result, marker, folder, settings):
    path = os.path.join(folder, marker.argument)
    if not os.path.isfile(path):
        result.problem(marker.line, f"example {marker.name}: {marker.argument} was not written")
        return
    with open(path, "rb") as written:
        text = written.read().decode("utf-8", errors="replace")
    actual = text_lines(text.replace(folder, "<folder>"))
    compare_shown(result, marker, actual, marker.argument, settings)


def run_example(result, name, markers, settings):
    page_name = os.path.relpath(result.path, settings.root).replace(os.sep, "_")
    folder = os.path.join(os.path.abspath(settings.work), page_name, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    prepare_inputs(result, markers, folder, settings)
    if not any(marker.kind == "run" for marker in markers):
        result.problem(markers[0].line, f"example {name} has no run block")
        return
    screen = None
    for marker in markers:
        if marker.kind == "run":
            screen = run_block(result, marker, folder, settings)
        elif marker.kind == "screen":
            if screen is None:
                result.problem(marker.line, f"example {name}: a screen block before any run block")
            else:
                compare_shown(result, marker, screen, "the screen", settings)
    for marker in markers:
        if marker.kind == "output":
            compare_output(result, marker, folder, settings)


def valid_markers(result, markers):
    for marker in markers:
        if marker.kind not in KINDS_WITH_BLOCK | {"folder"}:
            result.problem(marker.line, f"example {marker.name}: unknown kind \"{marker.kind}\"")
        elif marker.kind in KINDS_WITH_BLOCK and marker.block is None:
            result.problem(marker.line, f"example {marker.name}: no code block follows the marker")
        elif marker.kind in {"file", "output", "folder"} and not marker.argument:
            result.problem(marker.line, f"example {marker.name}: {marker.kind} needs a name")
        else:
            yield marker


def unmarked_screens(result, blocks, markers):
    """A block that shows what a program writes on the screen belongs to an example."""
    marked = {marker.block for marker in markers}
    for block in blocks:
        if block not in marked and any(NOT_MARKED_SCREEN.match(line) for line in block.lines):
            result.problem(doc_pages.block_start(block), "this block shows what a program writes on "
                           "the screen but is not marked as an example")


def check_page(path, settings):
    result = PageResult(path)
    with open(path, encoding="utf-8") as page:
        lines = page.read().split("\n")
    blocks = doc_pages.find_blocks(lines)
    markers = doc_pages.find_markers(lines, blocks)
    unmarked_screens(result, blocks, markers)
    examples = {}
    for marker in valid_markers(result, markers):
        examples.setdefault(marker.name, []).append(marker)
    for name, example_markers in examples.items():
        run_example(result, name, example_markers, settings)
    if settings.update and (result.blocks or result.marker_lines):
        write_page(path, lines, result)
    return result


def write_page(path, lines, result):
    new_lines = list(lines)
    for number, text in result.marker_lines.items():
        indent = new_lines[number][:len(new_lines[number]) - len(new_lines[number].lstrip())]
        new_lines[number] = indent + text
    new_lines = doc_pages.replace_blocks(new_lines, result.blocks)
    with open(path, "w", encoding="utf-8", newline="\n") as page:
        page.write("\n".join(new_lines))
    print(f"{path}: rewrote {len(result.blocks)} shown outputs and {len(result.marker_lines)} exit statuses")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--update", action="store_true", help="rewrite the shown outputs")
    parser.add_argument("--varnock", required=True)
    parser.add_argument("--quillet", required=True)
    parser.add_argument("--notice", required=True, help="the release notice that every run writes first")
    parser.add_argument("--root", required=True, help="the folder that folder markers are relative to")
    parser.add_argument("--work", required=True, help="scratch folder for the runs")
    parser.add_argument("pages", nargs="+")
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    with open(arguments.notice, encoding="utf-8") as notice_file:
        notice = notice_file.read().replace("\r\n", "\n")
    programs = {"varnock": os.path.abspath(arguments.varnock), "quillet": os.path.abspath(arguments.quillet)}
    settings = Settings(programs, notice,
                        os.path.abspath(arguments.root), arguments.work, arguments.update)
    problems = []
    for page in arguments.pages:
        problems += check_page(page, settings).problems
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
