"""Times the board's boot on the machine: from the loader's entry to the start of the first boot option, against the
firmware's own time from power-on to the loader, with the hot-key wait at 0 and the logo on. Fails when the board's
part is more than a tenth of the firmware's.

The times are taken on the host as the debug log's lines arrive, so they include the emulation's pace; the ratio
between the two stretches is what is compared, since both run at that pace.
"""

import statistics
import struct
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(REPO / "tests" / "machine"))
from qmp import SETUP_PASSWORDS, SETUP_PASSWORDS_LOGO_MODE, Machine, build_dir  # noqa: E402
from test_boot import boot_target  # noqa: E402
from test_os import LOADER, NV_BOOT, after_the_first_start  # noqa: E402

BOARD_TIMEOUT = ("KestrelonTimeout", "5e0b8b7a-2c44-4c7b-9e2d-7a61c3f0d815")
NO_WAIT = struct.pack("<H", 0)

LOADER_ENTRY = "loader: watchdog disarmed"
NO_WAIT_SHOWN = "POST: hot-key wait 0 s"
FIRST_OPTION = "boot target: "
RUNS = 3
# Fine enough against stretches of seconds, coarse enough to leave the emulator its core.
LOG_POLL = 0.005
WAIT = 300.0
TARGET_RATIO = 0.1
SLOWEST_SHOWN = 4


def without_a_wait(first):
    """The board's hot-key wait at 0, on a machine whose first start left the logo on."""
    passwords = first.variable(*SETUP_PASSWORDS)
    if not passwords or len(passwords) <= SETUP_PASSWORDS_LOGO_MODE or not passwords[SETUP_PASSWORDS_LOGO_MODE]:
        raise AssertionError("the first start left the logo off")
    return {BOARD_TIMEOUT: (NV_BOOT, NO_WAIT)}


def watch_log(machine, last):
    """Each line of the debug log with the host's time of its arrival, until a line begins with `last`."""
    lines = []
    seen = 0
    deadline = time.monotonic() + WAIT
    while not lines or not lines[-1][1].startswith(last):
        now = time.monotonic()
        if now > deadline:
            raise AssertionError(f"the debug log never showed {last!r}:\n{machine.log()}")
        complete = machine.log().split("\n")[:-1]
        lines += [(now, line) for line in complete[seen:]]
        seen = len(complete)
        time.sleep(LOG_POLL)
    return lines


def arrival(lines, start):
    return next(when for when, line in lines if line.startswith(start))


def slowest_steps(lines, start):
    """The steps from the line that begins with `start` on that took longest, as (seconds, the line that ended it)."""
    at = next(index for index, (_, line) in enumerate(lines) if line.startswith(start))
    steps = [(later[0] - earlier[0], later[1]) for earlier, later in zip(lines[at:], lines[at + 1:])]
    return sorted(steps, reverse=True)[:SLOWEST_SHOWN]


def one_boot(folder, state, usb_files):
    with Machine(folder, kernel=LOADER, vars_from=state, usb_files=usb_files) as machine:
        # The monitor connects while QEMU builds the machine, just before the processor starts.
        power_on = time.monotonic()
        lines = watch_log(machine, FIRST_OPTION)
    log = [line for _, line in lines]
    if NO_WAIT_SHOWN not in log:
        raise AssertionError(f"the debug log lacks {NO_WAIT_SHOWN!r}:\n" + "\n".join(log))
    entry = arrival(lines, LOADER_ENTRY)
    return entry - power_on, arrival(lines, FIRST_OPTION) - entry, slowest_steps(lines, LOADER_ENTRY)


def main():
    with tempfile.TemporaryDirectory(prefix="boot-time-", dir=build_dir()) as scratch:
        folder = Path(scratch)
        # The stick is there from the first start on, as a machine's boot disk is, so that it has its option.
        usb_files = {"EFI/BOOT/BOOTX64.EFI": boot_target()}
        state = after_the_first_start(folder / "first", without_a_wait, usb_files)
        runs = [one_boot(folder / f"run-{run}", state, usb_files) for run in range(RUNS)]
    firmware = statistics.median(firmware for firmware, _, _ in runs)
    ours = statistics.median(ours for _, ours, _ in runs)
    ratio = ours / firmware
    print(f"boot time: power-on to the loader {firmware:.2f} s, the loader to the first option {ours:.2f} s "
          f"(median of {RUNS}); ratio {ratio:.3f}, target at most {TARGET_RATIO}")
    _, _, steps = sorted(runs, key=lambda run: run[1])[len(runs) // 2]
    for seconds, line in steps:
        print(f"  {seconds:.2f} s up to: {line}")
    return 0 if ratio <= TARGET_RATIO else 1


if __name__ == "__main__":
    sys.exit(main())
