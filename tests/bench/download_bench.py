"""Times the update download on the machine: the board's NIC fetches archives of 8 and 32 MiB, made by `zip`, from
the peer guest's HTTP server, once by a bare TCP4 receive loop that keeps nothing and once through the network
client's download record, in the same run. Fails when the 32 MiB download takes more than 1.25 times the loop, or
when a MiB of it costs more than 1.25 times a MiB of the 8 MiB one. The memory that a download holds is the host
benchmark download_memory_bench's to judge.

Both are timed inside the board by the time-stamp counter, so the emulation's pace is in both alike; each is timed in
two rounds and the quicker counts, since other programs on the host slow a stretch of the emulation now and then.
"""

import random
import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(REPO / "tests" / "machine"))
from qmp import Machine, build_dir  # noqa: E402
from net.peer import Peer  # noqa: E402
from test_net import make_zip  # noqa: E402

MIB = 1 << 20
SIZES = {"/bench-8.zip": 8 * MIB, "/bench-32.zip": 32 * MIB}
LARGEST = "/bench-32.zip"
SMALLEST = "/bench-8.zip"
MOST_RATIO = 1.25
MOST_GROWTH = 1.25
WAIT = 1800
LINE = re.compile(r"net-bench: (\S+): (\d+) bytes received in (\d+) ticks, a (\d+)-byte archive downloaded in "
                  r"(\d+) ticks$")


def content(size):
    """Bytes that deflate cannot shrink, so that the archive is as large as its name says."""
    return random.Random(size).randbytes(size)


def main():
    import tempfile
    with tempfile.TemporaryDirectory(prefix="download_bench.") as work:
        folder = Path(work)
        files = {path.lstrip("/"): make_zip(folder, f"B{size // MIB}.CAP", content(size)) for path, size in SIZES.items()}
        with Peer(folder, files) as peer:
            with Machine(folder, kernel=build_dir() / "firmware" / "NetBench.efi", network=peer.netdev(),
                         lifetime=WAIT) as machine:
                machine.wait_for_log(r"net-bench: done", timeout=WAIT)
                log = machine.log()
    results = {}
    for line in log.splitlines():
        found = LINE.search(line)
        if found:
            path, received, loop, size, download = found.groups()
            # The quickest of the rounds: the emulation's pace is the same, or slower, in the others.
            quickest = results.get(path, (0, float("inf"), 0, float("inf")))
            results[path] = (int(received), min(int(loop), quickest[1]), int(size), min(int(download), quickest[3]))
    if set(results) != set(SIZES):
        print("download_bench: the board did not time every archive:\n" + "\n".join(
            line for line in log.splitlines() if "net-bench" in line))
        return 1
    for path, (received, loop, size, download) in results.items():
        if received < size:
            print(f"download_bench: the loop received {received} of {size} bytes for {path}")
            return 1
        print(f"{size / MIB:5.1f} MiB archive: receive loop {loop} ticks, download {download} ticks, "
              f"{download / loop:.2f} times the loop")
    _, loop, size, download = results[LARGEST]
    _, _, small_size, small_download = results[SMALLEST]
    ratio = download / loop
    growth = (download / size) / (small_download / small_size)
    print(f"growth: a MiB of the largest costs {growth:.2f} times a MiB of the smallest (at most {MOST_GROWTH})")
    passed = ratio <= MOST_RATIO and growth <= MOST_GROWTH
    print("download within its bounds" if passed else "download outside its bounds")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
