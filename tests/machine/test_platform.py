"""The board's platform services under the setup's hooks: before an EFI boot the setup places the ACPI RSDP and the
"IFE$" marker in the board's legacy region, where a legacy OS searches for them; with the fast boot flow the board's
own fast path starts the first option."""

import re
import struct

from qmp import Machine
from test_boot import boot_target, loader
from test_boot_handover import write_variables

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


BOOT_FLOW = ("BootFlow", "ef152fb4-7b2f-427d-bdb4-7e0a05826e64")
BOOT_FLOW_FAST_BOOT = 7


def test_the_fast_boot_flow_boots_through_the_boards_fast_path(folder):
    files = {"EFI/BOOT/BOOTX64.EFI": boot_target()}
    with Machine(folder / "first", kernel=loader(), usb_files=files) as machine:
        machine.wait_for_log(r"loader: boot options ready")
    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, {BOOT_FLOW: (7, struct.pack("<I", BOOT_FLOW_FAST_BOOT))})
    seeded = folder / "seeded.fd"
    seeded.write_bytes(image)

    with Machine(folder / "second", kernel=loader(), usb_files=files, vars_from=seeded) as machine:
        machine.wait_for_log(r"boot target: \\EFI\\BOOT\\BOOTX64\.EFI ran as Boot[0-9A-F]{4}")
    started = re.search(r"board: fast boot starts (Boot[0-9A-F]{4})", machine.log())
    assert started, "the board's fast path started the option"
    assert re.search(rf"boot target: \\EFI\\BOOT\\BOOTX64\.EFI ran as {started.group(1)}", machine.log())
