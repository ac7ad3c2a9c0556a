"""The kit's programs and their size budgets, from the one list the build
reads too (cmake/kit_programs.txt)."""
import os

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "kit_programs.txt")


def budgets():
    """[(program, most bytes), ...], in the list's order."""
    found = []
    with open(LIST) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                found.append((line[0], int(line[1])))
    return found


PROGRAMS = [name for name, _ in budgets()]
