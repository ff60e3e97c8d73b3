"""The board's platform services under the setup's hooks: before an EFI boot the setup places the ACPI RSDP and the
"IFE$" marker in the board's legacy region, where a legacy OS searches for them."""

from qmp import Machine
from test_boot import boot_target, loader

RSDP_SIZE = 36
MARKER_SIZE = 5


def test_an_efi_boot_finds_the_rsdp_and_the_marker_in_the_legacy_region(folder):
    with Machine(folder, kernel=loader(), usb_files={"EFI/BOOT/BOOTX64.EFI": boot_target()}) as machine:
        machine.wait_for_log(r"boot target: \\EFI\\BOOT\\BOOTX64\.EFI ran as Boot[0-9A-F]{4}")
    log = machine.log()
    started = log.index("boot target: \\EFI\\BOOT\\BOOTX64.EFI ran as")
    rsdp = log.find(f"board: legacy region holds {RSDP_SIZE} bytes at f")
    marker = log.find(f"board: legacy region holds {MARKER_SIZE} bytes at f")
    assert 0 <= rsdp < marker < started, "the tables go in, the RSDP first, before the option starts"
