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
        machine.wait_for_log(r"Flash update: no flash chip of this board yet", timeout=CHECK_BOUND)


def firmware_image(name):
    return build_dir() / "firmware" / name


def test_the_board_reads_its_flash_chip(folder):
    with Machine(folder, kernel=firmware_image("LoaderA.efi"), flash_from=firmware_image("Kestrelon-0219.img")) as machine:
        machine.wait_for_log(r"Flash update: the chip holds Kestrelon 0219 of 06/10/2020", timeout=CHECK_BOUND)


def test_the_newer_capsule_fills_the_chip_with_its_image(folder):
    running = firmware_image("Kestrelon-0219.img").read_bytes()
    with Machine(folder, kernel=firmware_image("FlashCheck.efi"), flash_from=firmware_image("Kestrelon-0219.img"),
                 lifetime=300) as machine:
        machine.wait_for_log(r"flash-check: done", timeout=CHECK_BOUND)
        machine.wait_for_exit(timeout=CHECK_BOUND)
        log = machine.log()
        chip = machine.flash_image.read_bytes()
    assert "flash-check: load Success" in log
    assert "flash-check: verify 0, Kestrelon 0220 of 12/01/2026" in log
    # 1 MiB in 64 KiB steps: sixteen calls, the counter down to 0.
    assert "flash-check: flash 0, 16 progress calls, counter 0 from 16" in log
    assert len(chip) == len(running) and chip != running
    assert chip[:8] == b"KSTRFLSH" and chip[24:28] == b"02\0\0" and chip[28:32] == b"20\0\0"
    assert chip[48:] == b"\xff" * (len(chip) - 48)
