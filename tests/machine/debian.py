"""What the machine tests take from Debian to make small guests and boot disks at test time: the kernel's package,
downloaded once into the build folder and unpacked there, and the kernel's initramfs archive form.

Nothing of it is committed: the package comes from Debian's archive through this machine's apt.
"""

import contextlib
import fcntl
import gzip
import os
import re
import shutil
import subprocess

from qmp import build_dir

KERNEL_META_PACKAGE = "linux-image-amd64"


def _cache():
    folder = build_dir() / "debian"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


@contextlib.contextmanager
def _cache_lock():
    """Machine tests run side by side: one at a time downloads and unpacks, the others wait and then find it done."""
    with open(_cache() / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def _kernel_package_name():
    """The versioned kernel package that Debian's meta package stands for."""
    depends = subprocess.run(["apt-cache", "depends", KERNEL_META_PACKAGE], check=True, capture_output=True,
                             text=True).stdout
    found = re.search(r"Depends: (linux-image-[\w.+-]+)", depends)
    if not found:
        raise RuntimeError(f"apt-cache names no kernel behind {KERNEL_META_PACKAGE}")
    return found.group(1)


def kernel_package():
    """The kernel's package file, downloaded on first use. Where the package lists are too old to name a package
    that the archive still has, they are brought up to date first."""
    with _cache_lock():
        return _kernel_package_locked()


def _kernel_package_locked():
    cache = _cache()
    packages = sorted(cache.glob("linux-image-*.deb"))
    if packages:
        return packages[-1]
    # Downloaded aside and moved in whole, so that an interrupted download is never taken for the package.
    partial = cache / "partial"
    shutil.rmtree(partial, ignore_errors=True)
    partial.mkdir()
    download = ["apt-get", "download", _kernel_package_name()]
    if subprocess.run(download, cwd=partial, capture_output=True).returncode != 0:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run([*sudo, "apt-get", "update", "-qq"], check=True, capture_output=True)
        subprocess.run(download, cwd=partial, check=True, capture_output=True)
    package = next(partial.glob("linux-image-*.deb"))
    package.rename(cache / package.name)
    shutil.rmtree(partial)
    return cache / package.name


def _unpacked(name, members):
    """The kernel's package unpacked into the cache folder `name`, once: only `members` (tar patterns) when given."""
    package = kernel_package()
    tree = _cache() / name
    done = tree / "done"
    with _cache_lock():
        if not done.exists() or done.read_text() != package.name:
            _unpack(package, tree, members)
    return tree


def _unpack(package, tree, members):
    shutil.rmtree(tree, ignore_errors=True)
    tree.mkdir()
    archive = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(package)], check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", str(tree), "--wildcards", *members], input=archive, check=True,
                   capture_output=True)
    (tree / "done").write_text(package.name)


def kernel_image():
    """The kernel's image file. Only the image is unpacked: the modules are some 400 MB that most guests do without."""
    return next((_unpacked("image", ["./boot/vmlinuz-*"]) / "boot").glob("vmlinuz-*"))


def kernel_with_modules():
    """The kernel's image and the folder of its modules' tree (`kernel/` under the version's folder)."""
    tree = _unpacked("full", [])
    image = next((tree / "boot").glob("vmlinuz-*"))
    modules = next((tree / "lib" / "modules").iterdir()) / "kernel"
    return image, modules


class Cpio:
    """An initramfs in the kernel's "newc" cpio form. Folders on the way to a file are made by themselves."""

    MAGIC = b"070701"
    ALIGNMENT = 4
    TRAILER = "TRAILER!!!"
    MODE_DIRECTORY = 0o040755
    MODE_FILE = 0o100644
    MODE_EXECUTABLE = 0o100755
    MODE_CHARACTER_DEVICE = 0o020600

    def __init__(self):
        self.data = bytearray()
        self.inode = 1
        self.folders = set()

    def _entry(self, name, mode, body=b"", device=(0, 0), inode=None):
        encoded = name.encode() + b"\0"
        links = 2 if mode == self.MODE_DIRECTORY else 1
        fields = (self.inode if inode is None else inode, mode, 0, 0, links, 0, len(body), 0, 0, *device,
                  len(encoded), 0)
        self.inode += 1
        self.data += self.MAGIC + b"".join(b"%08X" % field for field in fields) + encoded
        self.data += bytes(-len(self.data) % self.ALIGNMENT)
        self.data += body
        self.data += bytes(-len(self.data) % self.ALIGNMENT)

    def folder(self, name):
        parts = name.strip("/").split("/")
        for depth in range(1, len(parts) + 1):
            path = "/".join(parts[:depth])
            if path and path not in self.folders:
                self.folders.add(path)
                self._entry(path, self.MODE_DIRECTORY)

    def file(self, name, body, executable=False):
        name = name.strip("/")
        self.folder(os.path.dirname(name))
        self._entry(name, self.MODE_EXECUTABLE if executable else self.MODE_FILE, body)

    def character_device(self, name, device):
        name = name.strip("/")
        self.folder(os.path.dirname(name))
        self._entry(name, self.MODE_CHARACTER_DEVICE, device=device)

    def finish(self, compress=False):
        self._entry(self.TRAILER, 0, inode=0)
        data = bytes(self.data)
        return gzip.compress(data, compresslevel=1) if compress else data
