"""Runs the machine tests side by side and ends with "N passed, N failed".

    tests/machine/run.py [FILTER]

A test is a function `test_<name>(folder)` in `tests/machine/test_<file>.py`, known as `machine.<file>.<name>`. FILTER
selects tests as GoogleTest does: glob patterns joined by ':', then '-' and patterns to leave out. Each test runs in
its own process group, with its own folder under the build folder; a failed test's folder is kept for its logs and
screens. JOBS sets how many run at once (each QEMU takes a core); MACHINE_TEST_TIMEOUT the seconds one may take.
"""

import fnmatch
import importlib
import os
import shutil
import signal
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import qmp  # noqa: E402

PREFIX = "machine."
DEFAULT_TIMEOUT = 900
FAILURE_TAIL_LINES = 40


def matches(name, selection):
    positive, _, negative = selection.partition("-")
    chosen = any(fnmatch.fnmatchcase(name, pattern) for pattern in (positive or "*").split(":") if pattern)
    return chosen and not any(fnmatch.fnmatchcase(name, pattern) for pattern in negative.split(":") if pattern)


def discover():
    tests = []
    for path in sorted(HERE.glob("test_*.py")):
        module = importlib.import_module(path.stem)
        for attribute in sorted(vars(module)):
            if attribute.startswith("test_") and callable(getattr(module, attribute)):
                tests.append(f"{PREFIX}{path.stem.removeprefix('test_')}.{attribute.removeprefix('test_')}")
    return tests


def test_function(name):
    file, function = name.removeprefix(PREFIX).split(".")
    return getattr(importlib.import_module(f"test_{file}"), f"test_{function}")


def run_one(name, folder):
    """The child's side: runs one test in this process."""
    test_function(name)(Path(folder))


def run_isolated(name, root, timeout):
    folder = root / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    started = time.monotonic()
    with open(folder / "output.txt", "wb") as output:
        child = subprocess.Popen([sys.executable, __file__, "--one", name, str(folder)], stdin=subprocess.DEVNULL,
                                 stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            status = child.wait(timeout)
            verdict = "PASS" if status == 0 else "FAIL"
        except subprocess.TimeoutExpired:
            verdict = "TIMEOUT"
        finally:
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            child.wait()
    seconds = time.monotonic() - started
    report = f"{verdict:7} {name} ({seconds:.0f} s)"
    if verdict == "PASS":
        if not os.environ.get("MACHINE_KEEP"):
            shutil.rmtree(folder, ignore_errors=True)
    else:
        tail = (folder / "output.txt").read_text(errors="replace").splitlines()[-FAILURE_TAIL_LINES:]
        report += "\n" + "\n".join("    " + line for line in tail) + f"\n    (logs and screens in {folder})"
    return verdict == "PASS", report


def main(arguments):
    if arguments[:1] == ["--one"]:
        run_one(arguments[1], arguments[2])
        return 0
    selection = arguments[0] if arguments else "*"
    tests = [name for name in discover() if matches(name, selection)]
    jobs = max(1, int(os.environ.get("JOBS") or os.cpu_count() or 1))
    timeout = float(os.environ.get("MACHINE_TEST_TIMEOUT", DEFAULT_TIMEOUT))
    root = qmp.build_dir() / "machine-tests"
    passed = failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for ok, report in pool.map(lambda name: run_isolated(name, root, timeout), tests):
            print(report, flush=True)
            passed += ok
            failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
