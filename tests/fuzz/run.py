"""Runs every fuzzer for a short while, side by side, and ends with "N passed, N failed".

    tests/fuzz/run.py [FILTER]

The fuzzer tests/fuzz/<folder>/<name>_fuzz.cpp is known as `fuzz.<folder>.<name>`; FILTER selects as GoogleTest does
(glob patterns joined by ':', then '-' and patterns to leave out). Each fuzzer starts from the inputs it found before,
kept in the build folder, and from its seeds in tests/fuzz/<folder>/<name>_corpus/. A crashing input is kept beside
the fuzzer in the build folder. FUZZ_SECONDS sets each run's length, JOBS how many run at once.
"""

import fnmatch
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
SUFFIX = "_fuzz"
DEFAULT_SECONDS = 10
# One input that takes this long is a hang.
INPUT_TIMEOUT_SECONDS = 25
# libFuzzer stops on its own; this only catches a fuzzer that cannot.
GRACE_SECONDS = 120
FAILURE_TAIL_LINES = 30


def matches(name, selection):
    positive, _, negative = selection.partition("-")
    chosen = any(fnmatch.fnmatchcase(name, pattern) for pattern in (positive or "*").split(":") if pattern)
    return chosen and not any(fnmatch.fnmatchcase(name, pattern) for pattern in negative.split(":") if pattern)


def discover(build):
    fuzzers = []
    for source in sorted(HERE.rglob(f"*{SUFFIX}.cpp")):
        relative = source.relative_to(HERE).with_suffix("")
        stem = relative.name.removesuffix(SUFFIX)
        name = ".".join(["fuzz", *relative.parent.parts, stem])
        fuzzers.append((name, build / "fuzz" / relative, source.parent / f"{stem}_corpus"))
    return fuzzers


def run(name, binary, seeds, seconds):
    corpus = binary.parent / f"{binary.name}_corpus"
    corpus.mkdir(parents=True, exist_ok=True)
    log = binary.parent / f"{binary.name}.log"
    command = [str(binary), f"-max_total_time={seconds}", f"-timeout={INPUT_TIMEOUT_SECONDS}",
               f"-artifact_prefix={binary.parent}/{binary.name}-", str(corpus)]
    if seeds.is_dir():
        command.append(str(seeds))
    if not binary.exists():
        return False, f"FAIL    {name}: {binary} was not built"
    with open(log, "wb") as output:
        try:
            status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                    timeout=seconds + GRACE_SECONDS).returncode
        except subprocess.TimeoutExpired:
            status = None
    lines = log.read_text(errors="replace").splitlines()
    done = next((line for line in reversed(lines) if line.startswith("Done ")), "")
    if status == 0:
        return True, f"PASS    {name} ({done.removeprefix('Done ') or 'ran'})"
    tail = "\n".join("    " + line for line in lines[-FAILURE_TAIL_LINES:])
    return False, f"FAIL    {name} (exit {status})\n{tail}\n    (log in {log})"


def main(arguments):
    selection = arguments[0] if arguments else "*"
    build = Path(os.environ.get("SETUPUI_BUILD_DIR", REPO / "build"))
    seconds = int(os.environ.get("FUZZ_SECONDS", DEFAULT_SECONDS))
    jobs = max(1, int(os.environ.get("JOBS") or os.cpu_count() or 1))
    fuzzers = [fuzzer for fuzzer in discover(build) if matches(fuzzer[0], selection)]
    passed = failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for ok, report in pool.map(lambda fuzzer: run(*fuzzer, seconds), fuzzers):
            print(report, flush=True)
            passed += ok
            failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
