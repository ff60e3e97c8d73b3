"""The board's boot-mode knob: the mode that the machine is started with is the one that setup reads from the hand-off
record. Flash update and recovery ask for the update utility; a full configuration does not."""

from qmp import Machine, build_dir

LOADER = build_dir() / "firmware" / "LoaderA.efi"
FULL_CONFIGURATION, FLASH_UPDATE, RECOVERY = 0x00, 0x12, 0x20
ASKS = "Setup: boot mode {mode:x} asks for the update utility"


def test_the_boot_mode_reaches_setup(folder):
    for mode, asks in ((RECOVERY, True), (FLASH_UPDATE, True), (FULL_CONFIGURATION, False)):
        with Machine(folder / f"mode-{mode:x}", kernel=LOADER, boot_mode=mode) as machine:
            machine.wait_for_log(rf"loader: boot mode {mode:x}\b")
            machine.wait_for_log(r"POST: hot-key wait")
            machine.send_key("delete")
            if mode == FLASH_UPDATE:
                # Without a capsule in memory the utility says that the update failed, and waits for Ok.
                machine.wait_for_log(r"Flash: the capsule in memory was not flashed: no capsule")
                machine.press("ret")
            machine.wait_for_log(r"Setup: ready")
            assert (ASKS.format(mode=mode) in machine.log()) == asks, f"boot mode {mode:#x}"
