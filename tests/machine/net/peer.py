"""The network peer: a second small QEMU guest made at test time from Debian's packages (its kernel, busybox and
dnsmasq), joined to the board's NIC by a socket netdev on loopback. It leases addresses and answers DNS with dnsmasq,
serves files with busybox's httpd, and keeps one more address that takes DNS queries and never answers.

    with Peer(folder, files={"index.txt": b"..."}) as peer:
        with Machine(folder, kernel=..., network=peer.netdev()) as machine:
            ...
"""

import re
import shutil
import socket
import subprocess
import threading
from pathlib import Path

from debian import Cpio, kernel_with_modules
from qmp import wait_until, _die_with_parent

# The link between the two guests, in the documentation range: no host route ever leads there.
NETWORK = "198.51.100"
PEER_ADDRESS = f"{NETWORK}.1"
SILENT_DNS_ADDRESS = f"{NETWORK}.53"
LEASE_FIRST = f"{NETWORK}.100"
LEASE_LAST = f"{NETWORK}.150"
FIXED_ADDRESS = f"{NETWORK}.7"
NETMASK = "255.255.255.0"
# Apart from the board's, which is QEMU's default: frames between the two must tell their ends apart.
PEER_MAC = "52:54:00:ac:00:01"
UPDATE_HOST = "update.kestrelon.example"
# The CGI path whose response stops half-way and takes the peer's link down with it.
CUT_PATH = "/cgi-bin/cut"
CUT_BODY_SIZE = 1 << 20
BOOT_TIMEOUT = 240

# The kernel's drivers for the virtio NIC, in load order.
MODULES = [
    "drivers/virtio/virtio_ring.ko", "drivers/virtio/virtio.ko", "drivers/virtio/virtio_pci_legacy_dev.ko",
    "drivers/virtio/virtio_pci_modern_dev.ko", "drivers/virtio/virtio_pci.ko", "net/core/failover.ko",
    "drivers/net/net_failover.ko", "drivers/net/virtio_net.ko",
]

INIT = f"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for module in /modules/*.ko; do insmod "$module"; done
ip link set lo up
ip link set eth0 up
ip addr add {PEER_ADDRESS}/24 dev eth0
ip addr add {SILENT_DNS_ADDRESS}/24 dev eth0
LD_LIBRARY_PATH=/lib/x86_64-linux-gnu dnsmasq --conf-file=/etc/dnsmasq.conf
httpd -p {PEER_ADDRESS}:80 -h /www
# The silent server's address takes queries and never answers them: nothing listens there, and the peer sends no
# ICMP errors that would tell the board so.
echo 0 > /proc/sys/net/ipv4/icmp_msgs_per_sec
echo 0 > /proc/sys/net/ipv4/icmp_msgs_burst
{{services}}echo "peer: ready"
exec sh -c 'while true; do sleep 3600; done'
"""

DNSMASQ_CONF = f"""no-resolv
no-hosts
bind-interfaces
listen-address={PEER_ADDRESS}
dhcp-range={LEASE_FIRST},{LEASE_LAST},{NETMASK},1h
dhcp-option=option:router,{PEER_ADDRESS}
dhcp-option=option:dns-server,{PEER_ADDRESS}
address=/{UPDATE_HOST}/{PEER_ADDRESS}
log-dhcp
log-queries
log-facility=/dev/console
pid-file=/run/dnsmasq.pid
user=root
"""

# Sends half of a long body, then cuts the link under it.
CUT_CGI = f"""#!/bin/sh
printf 'Content-Type: application/zip\\r\\nContent-Length: {CUT_BODY_SIZE}\\r\\n\\r\\n'
head -c {CUT_BODY_SIZE // 2} /dev/zero
ip link set eth0 down
"""


def libraries(program):
    listing = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    return [Path(path) for path in re.findall(r"(/\S+) \(0x", listing)]


def build_initramfs(path, files, services=()):
    """The peer's root: busybox, dnsmasq with its libraries, the NIC's drivers, and `files` under the web root.
    Each of `services` adds its own files to the root (`install(root, modules)`) and its start to `init`."""
    _, modules = kernel_with_modules()
    root = Cpio()
    init = INIT.replace("{services}", "".join(service.init for service in services))
    root.file("init", init.encode(), executable=True)
    root.file("bin/busybox", Path("/bin/busybox").read_bytes(), executable=True)
    dnsmasq = shutil.which("dnsmasq") or "/usr/sbin/dnsmasq"
    root.file("bin/dnsmasq", Path(dnsmasq).read_bytes(), executable=True)
    for library in libraries(dnsmasq):
        root.file(str(library), library.read_bytes(), executable=True)
    for index, module in enumerate(MODULES):
        root.file(f"modules/{index:02d}-{Path(module).name}", (modules / module).read_bytes())
    root.file("etc/dnsmasq.conf", DNSMASQ_CONF.encode())
    root.file("etc/passwd", b"root:x:0:0:root:/:/bin/sh\nnobody:x:65534:65534:nobody:/:/bin/false\n")
    root.file("etc/group", b"root:x:0:\nnogroup:x:65534:\n")
    for folder in ("proc", "sys", "dev", "run", "tmp", "var/lib/misc"):
        root.folder(folder)
    for name, body in files.items():
        root.file(f"www/{name}", body)
    root.file(f"www{CUT_PATH}", CUT_CGI.encode(), executable=True)
    for service in services:
        service.install(root, modules)
    Path(path).write_bytes(root.finish(compress=True))


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Peer:
    """The peer guest in `folder`, serving `files` over HTTP; its console is `peer-console.log` there."""

    def __init__(self, folder, files, services=()):
        self.services = services
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.files = files
        self.port = _free_port()
        self.console = self.folder / "peer-console.log"
        self._process = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, kind, value, trace):
        self.stop()

    def start(self):
        image, _ = kernel_with_modules()
        initramfs = self.folder / "peer.cpio.gz"
        build_initramfs(initramfs, self.files, self.services)
        command = ["qemu-system-x86_64", "-M", "q35", "-m", "256", "-display", "none", "-no-reboot",
                   "-kernel", str(image), "-initrd", str(initramfs),
                   "-append", "console=ttyS0 panic=-1 loglevel=4",
                   "-serial", f"file:{self.console}", "-monitor", "none",
                   "-netdev", f"socket,id=peer,listen=127.0.0.1:{self.port}",
                   "-device", f"virtio-net-pci,netdev=peer,romfile=,mac={PEER_MAC}"]
        (self.folder / "peer-command.txt").write_text(" ".join(command) + "\n")
        self.console.write_bytes(b"")
        with open(self.folder / "peer-qemu.log", "wb") as log:
            self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                             stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        wait_until(self._ready, BOOT_TIMEOUT, "the peer guest to start its servers")

    def _ready(self):
        if self._process.poll() is not None:
            raise RuntimeError(f"the peer guest ended: {(self.folder / 'peer-qemu.log').read_text()}")
        return "peer: ready" in self.log()

    def log(self):
        return self.console.read_text(errors="replace")

    def netdev(self):
        """The board's side of the link."""
        return f"socket,connect=127.0.0.1:{self.port}"

    def stop(self):
        if self._process and self._process.poll() is None:
            self._process.kill()
            self._process.wait()


# The update flow asks the board's fallback DNS server after a DHCP lease: a documentation address, which the peer,
# the link's router, takes as well.
FALLBACK_DNS_ADDRESS = "192.0.2.53"


class FallbackDns:
    """A second name server on the peer, at the board's fallback DNS address, that knows the update server."""

    def __init__(self):
        self.init = (f"ip addr add {FALLBACK_DNS_ADDRESS}/32 dev eth0\n"
                     "LD_LIBRARY_PATH=/lib/x86_64-linux-gnu dnsmasq --conf-file=/etc/dnsmasq-fallback.conf\n")

    def install(self, root, modules):
        conf = (f"no-resolv\nno-hosts\nbind-interfaces\nlisten-address={FALLBACK_DNS_ADDRESS}\n"
                f"address=/{UPDATE_HOST}/{PEER_ADDRESS}\nlog-queries\nlog-facility=/dev/console\n"
                "pid-file=/run/dnsmasq-fallback.pid\nuser=root\n")
        root.file("etc/dnsmasq-fallback.conf", conf.encode())
