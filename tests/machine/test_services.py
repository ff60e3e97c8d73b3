"""The service checks on the real firmware: the application runs every check of tests/services/ and writes one line
for each to the debug log. They must all pass, and they must be the very checks that the host tests run as
ServiceChecks.*, so that the host's UEFI layer and the firmware answer the same questions the same way."""

import re
import subprocess

from qmp import Machine, build_dir

CHECK_LINE = re.compile(r"^check (\w+): (passed|failed: .*)$", re.MULTILINE)
HOST_SUITE = "ServiceChecks"


def host_check_names():
    """The checks as the host tests register them, from the test binary's own list."""
    listing = subprocess.run([str(build_dir() / "host_tests"), "--gtest_list_tests", f"--gtest_filter={HOST_SUITE}.*"],
                             check=True, capture_output=True, text=True).stdout
    lines = [line for line in listing.splitlines() if line.strip() and not line.startswith("Running main()")]
    assert lines and lines[0] == f"{HOST_SUITE}.", f"no {HOST_SUITE} suite in the host tests: {listing}"
    return [line.strip() for line in lines[1:]]


def test_every_check_passes_and_they_are_the_host_checks(folder):
    expected = host_check_names()
    with Machine(folder, kernel=build_dir() / "firmware" / "ServiceChecks.efi") as machine:
        machine.wait_for_log(r"^service checks: \d+ of \d+ passed$")
        machine.wait_for_exit()

    verdicts = CHECK_LINE.findall(machine.log())
    names = [name for name, _ in verdicts]
    assert len(names) == len(set(names)), f"a check ran twice: {names}"
    assert names == expected, (f"the firmware ran {names}, the host tests are {expected}; "
                               f"missing on the firmware {sorted(set(expected) - set(names))}, "
                               f"not on the host {sorted(set(names) - set(expected))}")
    failures = [f"{name}: {verdict}" for name, verdict in verdicts if verdict != "passed"]
    assert not failures, "checks failed on the firmware:\n" + "\n".join(failures)
