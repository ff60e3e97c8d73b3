"""The board's boot-mode knob: the mode that the machine is started with is the one that setup reads from the hand-off
record."""

from qmp import Machine, build_dir

LOADER = build_dir() / "firmware" / "LoaderA.efi"
RECOVERY = 0x20


def test_the_recovery_boot_mode_reaches_setup(folder):
    with Machine(folder, kernel=LOADER, boot_mode=RECOVERY) as machine:
        machine.wait_for_log(r"loader: boot mode 20\b")
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: boot mode 20 asks for the update utility")
