"""The files of a disk that boots Debian: its boot loader as the removable-media loader, two menu entries that start
one Debian kernel with different command lines, and a tiny initramfs whose init says on the serial console which
entry started it and whether the firmware's boot graphics table reached the kernel, then powers off.

Nothing here is committed as an image: the boot loader and busybox come from Debian's packages on this machine, the
kernel from Debian's archive, downloaded once into the build folder and its image unpacked there.
"""

import os
import re
import shutil
import subprocess
from pathlib import Path

BOOT_LOADER = Path("/usr/lib/systemd/boot/efi/systemd-bootx64.efi")
BUSYBOX = Path("/bin/busybox")
KERNEL_PACKAGE = "linux-image-amd64"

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

# The newc archive format of an initramfs.
CPIO_MAGIC = b"070701"
CPIO_ALIGNMENT = 4
CPIO_TRAILER = "TRAILER!!!"
MODE_DIRECTORY = 0o040755
MODE_FILE = 0o100755
MODE_CHARACTER_DEVICE = 0o020600
CONSOLE_DEVICE = (5, 1)


def _cpio_entry(inode, name, mode, data=b"", device=(0, 0)):
    encoded = name.encode() + b"\0"
    fields = (inode, mode, 0, 0, 2 if mode == MODE_DIRECTORY else 1, 0, len(data), 0, 0, *device, len(encoded), 0)
    header = CPIO_MAGIC + b"".join(b"%08X" % field for field in fields) + encoded
    header += bytes(-len(header) % CPIO_ALIGNMENT)
    return header + data + bytes(-len(data) % CPIO_ALIGNMENT)


def initramfs():
    """An uncompressed initramfs with busybox, the reporting init and the console that init writes to."""
    entries = [
        ("bin", MODE_DIRECTORY, b"", (0, 0)),
        ("bin/busybox", MODE_FILE, BUSYBOX.read_bytes(), (0, 0)),
        ("dev", MODE_DIRECTORY, b"", (0, 0)),
        ("dev/console", MODE_CHARACTER_DEVICE, b"", CONSOLE_DEVICE),
        ("init", MODE_FILE, INIT_SCRIPT.encode(), (0, 0)),
        ("proc", MODE_DIRECTORY, b"", (0, 0)),
        ("sys", MODE_DIRECTORY, b"", (0, 0)),
    ]
    archive = b"".join(_cpio_entry(inode, name, mode, data, device)
                       for inode, (name, mode, data, device) in enumerate(entries, start=1))
    return archive + _cpio_entry(0, CPIO_TRAILER, 0)


def _kernel_package_name():
    """The versioned kernel package that Debian's meta package stands for."""
    depends = subprocess.run(["apt-cache", "depends", KERNEL_PACKAGE], check=True, capture_output=True,
                             text=True).stdout
    found = re.search(r"Depends: (linux-image-[\w.+-]+)", depends)
    if not found:
        raise RuntimeError(f"apt-cache names no kernel behind {KERNEL_PACKAGE}")
    return found.group(1)


def _download_kernel(cache):
    """Downloads the kernel's package; where the package lists are too old to name one the archive still has, they
    are brought up to date first, as tools/packages.sh does."""
    download = ["apt-get", "download", _kernel_package_name()]
    if subprocess.run(download, cwd=cache, capture_output=True).returncode == 0:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run([*sudo, "apt-get", "update", "-qq"], check=True, capture_output=True)
    subprocess.run(download, cwd=cache, check=True, capture_output=True)


def kernel(cache):
    """Debian's kernel, unpacked from its package, which is downloaded once into `cache`."""
    cache.mkdir(parents=True, exist_ok=True)
    packages = sorted(cache.glob("linux-image-*.deb"))
    if not packages:
        _download_kernel(cache)
        packages = sorted(cache.glob("linux-image-*.deb"))
    package = packages[-1]
    unpacked = cache / package.stem
    images = sorted(unpacked.glob("boot/vmlinuz-*"))
    if not images:
        # Only the kernel's image is unpacked: its modules are some 400 MB that the initramfs does without.
        shutil.rmtree(unpacked, ignore_errors=True)
        unpacked.mkdir()
        archive = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(package)], check=True, capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", str(unpacked), "--wildcards", "./boot/vmlinuz-*"], input=archive,
                       check=True, capture_output=True)
        images = sorted(unpacked.glob("boot/vmlinuz-*"))
    return images[-1].read_bytes()


def stick_files(cache):
    """The stick's files by path: the boot loader where the firmware looks for removable media, its menu, the kernel
    and the initramfs."""
    files = {
        "EFI/BOOT/BOOTX64.EFI": BOOT_LOADER.read_bytes(),
        # The menu stays until a key chooses an entry.
        "loader/loader.conf": f"default {ENTRIES[0]}.conf\ntimeout menu-force\n".encode(),
        KERNEL_FILE: kernel(cache),
        INITRD_FILE: initramfs(),
    }
    for position, entry in enumerate(ENTRIES):
        files[f"loader/entries/{entry}.conf"] = (
            f"title {ENTRY_TITLE.format(entry)}\nsort-key {position}\nlinux /{KERNEL_FILE}\ninitrd /{INITRD_FILE}\n"
            f"options {KERNEL_OPTIONS.format(entry)}\n").encode()
    return files
