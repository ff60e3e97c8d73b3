"""The peer guest's PPPoE concentrator: Debian's `pppoe-server` handing each session to `pppd`, which asks for PAP or
CHAP, gives the board an address from the PPP range and points it at the peer's DNS server.

    with Peer(folder, files, services=[PppoeConcentrator("chap", USER, PASSWORD)]) as peer:
        ...
"""

from pathlib import Path

from net.peer import PEER_ADDRESS, libraries

SERVICE_NAME = "BIOS"
# The PPP link's two ends, in a documentation range apart from the Ethernet link's.
PPP_LOCAL = "203.0.113.1"
PPP_REMOTE = "203.0.113.10"
PROGRAMS = ["/usr/sbin/pppd", "/usr/sbin/pppoe", "/usr/sbin/pppoe-server"]
# The kernel's PPP over the relay's pty, in load order. The pty keeps no frame boundaries, so the link runs in
# asynchronous mode, which frames each packet itself.
MODULES = ["drivers/net/slip/slhc.ko", "drivers/net/ppp/ppp_generic.ko", "drivers/net/ppp/ppp_async.ko"]


class PppoeConcentrator:
    def __init__(self, authentication, user, password):
        assert authentication in ("pap", "chap")
        self.authentication = authentication
        self.user = user
        self.password = password
        self.init = ("mkdir -p /dev/pts && mount -t devpts devpts /dev/pts\n"
                     "for module in /ppp-modules/*.ko; do insmod \"$module\"; done\n"
                     f"LD_LIBRARY_PATH=/lib/x86_64-linux-gnu pppoe-server -I eth0 -S {SERVICE_NAME} -C kestrelon-peer "
                     f"-L {PPP_LOCAL} -R {PPP_REMOTE} -N 4\n")

    def install(self, root, modules):
        for program in PROGRAMS:
            root.file(program.lstrip("/"), Path(program).read_bytes(), executable=True)
            for library in libraries(program):
                root.file(str(library), library.read_bytes(), executable=True)
        for index, module in enumerate(MODULES):
            root.file(f"ppp-modules/{index:02d}-{Path(module).name}", (modules / module).read_bytes())
        options = (f"require-{self.authentication}\nauth\nnoccp\nnodeflate\nnobsdcomp\nnovj\n"
                   f"lcp-echo-interval 0\nms-dns {PEER_ADDRESS}\nnodefaultroute\nnoipdefault\n"
                   "debug\nlogfile /dev/console\n")
        root.file("etc/ppp/pppoe-server-options", options.encode())
        secret = f'"{self.user}" * "{self.password}" *\n'.encode()
        root.file(f"etc/ppp/{self.authentication}-secrets", secret)
        for folder in ("var/run", "var/log", "var/lock"):
            root.folder(folder)
