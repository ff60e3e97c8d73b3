"""Legacy boot over the board's Legacy BIOS: a legacy hard-disk option boots the device that LegacyDevOrder puts
first, and a device that the user switched off (in LegacyDevOrder and in DisabledDevs) is never the one started."""

import struct

from qmp import Machine
from test_boot import GLOBAL_VARIABLE, loader
from test_boot_handover import END_NODE, option_bytes, write_variables

LEGACY_DEV_ORDER = "a56074db-65fe-45f7-bd21-2d2bdd8e9652"
DISABLED_DEVS = "b4909cf3-7b93-4751-9bd8-5ba8220b9bb2"
LEGACY_BOOTED = "7e2b4c91-0d3a-4f58-b6e1-92c4a8d05f17"
BBS_HARD_DISK = 2
SWITCHED_OFF = 0xFF00
# The board's BBS table: its two SATA disks are devices 1 and 2, on the controller at PCI device 0x1F.
DISK_0, DISK_1 = 1, 2
SATA_DEVICE = 0x1F
PCI_ROOT_HID = 0x0A0341D0


def bbs_node(device_type):
    """A BBS device path node: the device type, no status flags and an empty description."""
    payload = struct.pack("<HH", device_type, 0) + b"\0"
    return struct.pack("<BBH", 5, 1, 4 + len(payload)) + payload


def controller_path(bbs_index):
    """The device path that the board gives the controller of a BBS device."""
    acpi = struct.pack("<BBHII", 2, 1, 12, PCI_ROOT_HID, 0)
    pci = struct.pack("<BBHBB", 1, 1, 6, bbs_index, SATA_DEVICE)
    return acpi + pci + END_NODE


def legacy_group(device_type, entries):
    return struct.pack("<IH", device_type, 2 + 2 * len(entries)) + struct.pack(f"<{len(entries)}H", *entries)


def legacy_boot(folder, order, disabled=None):
    """Starts the machine with one legacy hard-disk option and the given disk order; the BBS index it booted."""
    with Machine(folder / "first", kernel=loader()) as machine:
        machine.wait_for_log(r"loader: boot options ready")
    image = bytearray(machine.vars_file.read_bytes())
    variables = {
        ("Boot0030", GLOBAL_VARIABLE): (7, option_bytes(1, "Hard Drive", bbs_node(BBS_HARD_DISK) + END_NODE)),
        ("BootOrder", GLOBAL_VARIABLE): (7, struct.pack("<H", 0x30)),
        ("LegacyDevOrder", LEGACY_DEV_ORDER): (7, legacy_group(BBS_HARD_DISK, order)),
    }
    if disabled is not None:
        variables[("DisabledDevs", DISABLED_DEVS)] = (7, controller_path(disabled))
    write_variables(image, variables)
    seeded = folder / "seeded.fd"
    seeded.write_bytes(image)
    with Machine(folder / "second", kernel=loader(), vars_from=seeded) as machine:
        machine.wait_for_log(r"board: legacy boot of BBS device \d+ \(.*, priority 0\)")
    booted = machine.variable("KestrelonLegacyBooted", LEGACY_BOOTED)
    return struct.unpack("<H", booted)[0], machine


def test_the_first_device_of_the_group_gets_the_first_priority(folder):
    booted, machine = legacy_boot(folder, [DISK_1, DISK_0])
    assert booted == DISK_1
    stored = machine.variable("LegacyDevOrder", LEGACY_DEV_ORDER)
    assert stored == legacy_group(BBS_HARD_DISK, [DISK_1, DISK_0])


def test_a_device_switched_off_stays_off_and_moves_behind_the_others(folder):
    booted, machine = legacy_boot(folder, [DISK_1 | SWITCHED_OFF, DISK_0], disabled=DISK_1)
    assert booted == DISK_0
    stored = machine.variable("LegacyDevOrder", LEGACY_DEV_ORDER)
    assert stored == legacy_group(BBS_HARD_DISK, [DISK_0, DISK_1 | SWITCHED_OFF])
