"""The tally of a table of cases, as the project's test scripts print it: a
line a case, its problems below a failed one, and "N passed, M failed" last."""


class CaseResults:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def record(self, name, problems, note=""):
        """Prints the case's line; `note` follows an ok, or names the logs of a failure."""
        if problems:
            self.failed += 1
            print(f"FAIL {name}" + (f" ({note})" if note else ""))
            for problem in problems:
                print("     " + problem)
        else:
            self.passed += 1
            print(f"ok   {name}" + (f" ({note})" if note else ""))

    def finish(self):
        """Prints the closing line; returns the exit code of the script."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0
