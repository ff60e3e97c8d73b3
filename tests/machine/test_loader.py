"""The board's loader: it publishes the board's volume, has its drivers dispatched and then plays the boot manager."""

from qmp import Machine, build_dir


def loader():
    return build_dir() / "firmware" / "LoaderA.efi"


def test_dispatches_the_board_volume_and_waits_when_nothing_boots(folder):
    with Machine(folder, kernel=loader()) as machine:
        machine.wait_for_log(r"loader: watchdog disarmed")
        machine.wait_for_log(r"loader: published the board volume \(\d+ bytes\)")
        machine.wait_for_log(r"board: platform services started")
        machine.wait_for_log(r"probe: dispatched from the board volume")
        machine.wait_for_log(r"loader: connected \d+ handles")
        # With nothing to boot, the board's probe has the input until Escape.
        machine.wait_for_log(r"loader: nothing booted; handing the input to the probe")
        machine.wait_for_log(r"probe: ready for keys", timeout=600)
        machine.send_key("esc")
        machine.wait_for_log(r"loader: nothing to boot; waiting for a key")
        assert machine.status() == "running"


def test_starts_the_removable_media_loader_from_the_stick(folder):
    hello = (build_dir() / "firmware" / "Hello.efi").read_bytes()
    with Machine(folder, kernel=loader(), usb_files={"EFI/BOOT/BOOTX64.EFI": hello}) as machine:
        machine.wait_for_log(r"loader: starting \\EFI\\BOOT\\BOOTX64\.EFI")
        # Hello powers the machine off once it has run.
        machine.wait_for_log(r"Hello from the firmware build")
        machine.wait_for_exit()
    assert "nothing to boot" not in machine.log()
