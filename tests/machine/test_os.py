"""A real operating system on the board: Debian's boot loader starts from an attached disk through the setup
driver's hand-over and takes keys, and Debian's kernel gets through the end of boot services to its init, where it
finds the boot graphics table that the POST screen published."""

import re
import sys
from pathlib import Path

from qmp import SETUP_PASSWORDS, SETUP_PASSWORDS_LOGO_MODE, Machine, build_dir, write_variables

sys.path.insert(0, str(Path(__file__).resolve().parent / "os"))
import debian_disk  # noqa: E402

LOADER = build_dir() / "firmware" / "LoaderB.efi"
NV_BOOT = 0x3
# The logo at the screen's native resolution, the mode in which the POST screen publishes its table.
LOGO_NATIVE = 2
# Emulation without acceleration: the kernel takes a while to reach its init.
KERNEL_WAIT = 600


def after_the_first_start(folder, changes, usb_files=None):
    """The variables file of a machine that has had its first start, which asks for setup, so that the next start
    shows the logo and boots; `changes(first)` gives the variables to write over it, by (name, guid). With
    `usb_files` the stick that holds them was attached from the first start on."""
    with Machine(folder, kernel=LOADER, usb_files=usb_files, new_machine=True) as first:
        # The board has written its seeds by the time the notice asks for setup; whether setup then opens or the
        # machine goes on to boot does not matter here.
        first.wait_for_log(r"POST: the platform's notice opens setup")
    image = bytearray(first.vars_file.read_bytes())
    write_variables(image, changes(first))
    state = folder / "after-the-first-start.fd"
    state.write_bytes(image)
    return state


def with_the_native_logo(first):
    passwords = bytearray(first.variable(*SETUP_PASSWORDS))
    passwords[SETUP_PASSWORDS_LOGO_MODE] = LOGO_NATIVE
    return {SETUP_PASSWORDS: (NV_BOOT, bytes(passwords))}


def test_debians_boot_loader_takes_a_key_and_its_kernel_finds_the_boot_graphics_table(folder):
    files = debian_disk.stick_files()
    state = after_the_first_start(folder / "first", with_the_native_logo)
    with Machine(folder / "debian", kernel=LOADER, usb_files=files, vars_from=state) as machine:
        machine.wait_for_log(r"board: Boot[0-9A-F]{4} boots \\EFI\\BOOT\\BOOTX64\.EFI of disk 1")
        machine.wait_for_log(r"POST screen: published the boot logo's table")
        machine.wait_for_log(r"POST: booting, [1-9]\d* options in the boot run")
        # The menu waits for a key; the second entry is not the default, so starting it shows the key was taken.
        machine.wait_for_serial(re.escape(debian_disk.ENTRY_TITLE.format(debian_disk.ENTRIES[1])))
        machine.screendump("boot-menu")
        machine.send_key("down")
        machine.send_key("ret")
        report = machine.wait_for_serial(debian_disk.INIT_REPORT, timeout=KERNEL_WAIT)
        machine.wait_for_exit()
    assert report.groups() == (debian_disk.ENTRIES[1], "present"), machine.serial()[-4000:]
    # The kernel kept the logo's bitmap, which the boot loader had drawn over, through the end of boot services.
    assert re.search(r"init: bgrt image [1-9]\d* bytes, starting BM", machine.serial())
    # The hand-over started the boot loader; the loader's own fallback never ran.
    assert "loader: starting" not in machine.log()
