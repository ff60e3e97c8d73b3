"""Boot options on the board: the loader drops the firmware's own menu entry and keys, keeps an option for the stick
that has the removable-media loader, and the board's boot target says how it was started."""

import re
import struct

from qmp import Machine, build_dir

GLOBAL_VARIABLE = "8be4df61-93ca-11d2-aa0d-00e098032b8c"
FIRMWARE_FILE_NODE = (4, 6)


def loader():
    return build_dir() / "firmware" / "LoaderA.efi"


def boot_target():
    return (build_dir() / "firmware" / "BootTarget.efi").read_bytes()


def device_path_nodes(path):
    nodes, at = [], 0
    while at + 4 <= len(path):
        kind, subtype, length = struct.unpack_from("<BBH", path, at)
        if (kind & 0x7F, subtype) == (0x7F, 0xFF) or length < 4:
            break
        nodes.append((kind, subtype, path[at + 4:at + length]))
        at += length
    return nodes


def load_option(data):
    """Attributes, description and device path of a Boot#### variable."""
    attributes, path_length = struct.unpack_from("<IH", data)
    end = 6
    while data[end:end + 2] != b"\0\0":
        end += 2
    description = data[6:end].decode("utf-16-le")
    return attributes, description, data[end + 2:end + 2 + path_length]


def boot_options(variables):
    """Every Boot#### variable by its name, as (attributes, description, device path)."""
    return {name: load_option(v.data) for (name, guid), v in variables.items()
            if guid == GLOBAL_VARIABLE and re.fullmatch(r"Boot[0-9A-F]{4}", name)}


def test_the_firmwares_menu_goes_and_the_stick_gets_an_option_that_boots_it(folder):
    with Machine(folder, kernel=loader(), usb_files={"EFI/BOOT/BOOTX64.EFI": boot_target()}) as machine:
        machine.wait_for_log(r"board: dropped the firmware's own option Boot")
        machine.wait_for_log(r"board: Boot[0-9A-F]{4} boots \\EFI\\BOOT\\BOOTX64\.EFI of disk 1")
        machine.wait_for_log(r"boot target: \\EFI\\BOOT\\BOOTX64\.EFI ran as Boot[0-9A-F]{4} with optional data \[\]")
        machine.wait_for_log(r"loader: \\EFI\\BOOT\\BOOTX64\.EFI returned Success")
    variables = machine.variables()
    options = boot_options(variables)
    keys = [name for (name, guid) in variables if guid == GLOBAL_VARIABLE and name.startswith("Key")]
    assert keys == []
    assert not any(FIRMWARE_FILE_NODE in [(k & 0x7F, s) for k, s, _ in device_path_nodes(path)]
                   for _, _, path in options.values())
    stick = [name for name, (attributes, description, path) in options.items()
             if description == "Disk 1" and attributes & 1
             and device_path_nodes(path)[-1][2].decode("utf-16-le").rstrip("\0") == "\\EFI\\BOOT\\BOOTX64.EFI"]
    assert len(stick) == 1
    order = struct.unpack(f"<{len(variables[('BootOrder', GLOBAL_VARIABLE)].data) // 2}H",
                          variables[("BootOrder", GLOBAL_VARIABLE)].data)
    assert int(stick[0][4:], 16) in order
