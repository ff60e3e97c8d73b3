"""The update driver's loading on the firmware: a capsule's driver in an LZMA volume runs only when its Authenticode
signature is the build's key's, and an unsigned, a wrongly signed and an altered one never run and leave no update
interface behind."""

from qmp import Machine, build_dir

# The emulated machine checks four signatures and expands one volume; it runs slower than the host's clock.
CHECK_BOUND = 180


def test_only_the_signed_driver_runs(folder):
    with Machine(folder, kernel=build_dir() / "firmware" / "CapsuleCheck.efi", lifetime=300) as machine:
        machine.wait_for_log(r"capsule-check: done", timeout=CHECK_BOUND)
        machine.wait_for_exit(timeout=CHECK_BOUND)
        log = machine.log()
    lines = [line for line in log.splitlines() if line.startswith("capsule-check: ")]
    assert lines == [
        "capsule-check: the carried driver runs",
        "capsule-check: signed: Success, model CapsuleMarker",
        "capsule-check: restored: Success, model none",
        "capsule-check: unsigned: Security Violation, model none",
        "capsule-check: untrusted: Security Violation, model none",
        "capsule-check: altered: Security Violation, model none",
        "capsule-check: done",
    ], lines


def test_the_board_starts_its_resident_update_driver(folder):
    with Machine(folder, kernel=build_dir() / "firmware" / "LoaderA.efi") as machine:
        # The machine has no flash chip yet, so the resident driver's record stays empty.
        machine.wait_for_log(r"Flash update: no flash chip of this board", timeout=CHECK_BOUND)
