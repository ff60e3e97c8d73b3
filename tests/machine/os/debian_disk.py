"""The files of a disk that boots Debian: its boot loader as the removable-media loader, two menu entries that start
one Debian kernel with different command lines, and a tiny initramfs whose init says on the serial console which
entry started it and whether the firmware's boot graphics table reached the kernel, then powers off.

Nothing here is committed as an image: the boot loader and busybox come from Debian's packages on this machine, the
kernel from Debian's archive (tests/machine/debian.py).
"""

from pathlib import Path

from debian import Cpio, kernel_image

BOOT_LOADER = Path("/usr/lib/systemd/boot/efi/systemd-bootx64.efi")
BUSYBOX = Path("/bin/busybox")

# The two menu entries, listed in this order by their sort keys; the first is the default, so that choosing the second
# shows that the menu took a key.
ENTRIES = ("first", "second")
ENTRY_TITLE = "SetupUi test {}"
# What the kernel finds on the stick.
KERNEL_FILE = "debian/vmlinuz"
INITRD_FILE = "debian/initrd.img"
KERNEL_OPTIONS = "console=ttyS0,115200 rdinit=/init panic=-1 setupui.entry={}"

# The lines that init writes, which the tests wait for.
INIT_REPORT = r"init: started by entry (\w+); boot graphics table (present|missing)"
INIT_SCRIPT = """#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
entry=$(sed -n 's/.*setupui\\.entry=\\([a-z]*\\).*/\\1/p' /proc/cmdline)
if [ -d /sys/firmware/acpi/bgrt ]; then
  table=present
  for field in version status type xoffset yoffset; do
    echo "init: bgrt $field $(cat /sys/firmware/acpi/bgrt/$field)"
  done
  echo "init: bgrt image $(wc -c < /sys/firmware/acpi/bgrt/image) bytes, starting $(head -c 2 /sys/firmware/acpi/bgrt/image)"
else
  table=missing
fi
echo "init: started by entry $entry; boot graphics table $table"
poweroff -f
"""

# The console that init writes to.
CONSOLE_DEVICE = (5, 1)


def initramfs():
    """An uncompressed initramfs with busybox, the reporting init and the console that init writes to."""
    root = Cpio()
    root.file("bin/busybox", BUSYBOX.read_bytes(), executable=True)
    root.character_device("dev/console", CONSOLE_DEVICE)
    root.file("init", INIT_SCRIPT.encode(), executable=True)
    root.folder("proc")
    root.folder("sys")
    return root.finish()


def stick_files():
    """The stick's files by path: the boot loader where the firmware looks for removable media, its menu, the kernel
    and the initramfs."""
    files = {
        "EFI/BOOT/BOOTX64.EFI": BOOT_LOADER.read_bytes(),
        # The menu stays until a key chooses an entry.
        "loader/loader.conf": f"default {ENTRIES[0]}.conf\ntimeout menu-force\n".encode(),
        KERNEL_FILE: kernel_image().read_bytes(),
        INITRD_FILE: initramfs(),
    }
    for position, entry in enumerate(ENTRIES):
        files[f"loader/entries/{entry}.conf"] = (
            f"title {ENTRY_TITLE.format(entry)}\nsort-key {position}\nlinux /{KERNEL_FILE}\ninitrd /{INITRD_FILE}\n"
            f"options {KERNEL_OPTIONS.format(entry)}\n").encode()
    return files
