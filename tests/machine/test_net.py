"""The network client on the board's NIC against the peer guest (dnsmasq and busybox's httpd in a Debian guest): an
address by DHCP and by a fixed setting, the update host resolved, the newest image picked from the index, the
archive made by `zip` arriving byte for byte, and a silent DNS server, a missing file, a bad CRC and a cut link each
ending in bounded time with its own status. tshark reads back the frames that the board sent."""

import random
import re
import struct
import subprocess

from qmp import Machine, build_dir
from net.peer import CUT_BODY_SIZE, CUT_PATH, FIXED_ADDRESS, LEASE_FIRST, LEASE_LAST, PEER_ADDRESS, UPDATE_HOST, Peer

VERSIONS = ["0401", "0403", "0402"]
NEWEST = "0403"
FOLDER = "fw/kestrelon"
# Each step that fails waits at most the client's 10 s; the emulated machine runs slower than the host's clock.
FAILURE_BOUND = 60
ZIP_CRC_OFFSET_LOCAL = 14
ZIP_CRC_OFFSET_CENTRAL = 16
ZIP_CENTRAL_SIGNATURE = b"PK\x01\x02"
ZIP_DEFLATE = 8


def fnv1a(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def image_content(version):
    """A capsule-sized body that deflate shrinks but cannot reduce to a pattern."""
    rng = random.Random(version)
    words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(400)]
    return b" ".join(rng.choice(words) for _ in range(60000))[:300_000]


def make_zip(folder, name, content):
    source = folder / "zip-source"
    source.mkdir(exist_ok=True)
    (source / name).write_bytes(content)
    archive = folder / f"{name}.zip"
    archive.unlink(missing_ok=True)
    subprocess.run(["zip", "-q", "-9", str(archive), name], cwd=source, check=True)
    data = archive.read_bytes()
    assert struct.unpack_from("<H", data, 8)[0] == ZIP_DEFLATE, "zip stored the member instead of deflating it"
    return data


def with_bad_crc(archive):
    data = bytearray(archive)
    data[ZIP_CRC_OFFSET_LOCAL] ^= 0xFF
    central = data.index(ZIP_CENTRAL_SIGNATURE)
    data[central + ZIP_CRC_OFFSET_CENTRAL] ^= 0xFF
    return bytes(data)


def index_text():
    entries = "".join(f"<version> {version}\r\n<release-date> 0{index + 1}/02/2021\r\n"
                      f"<path> \\{FOLDER.replace('/', chr(92))}\\K{version}.zip\r\n"
                      for index, version in enumerate(VERSIONS))
    return ("Kestrelon firmware\r\n" + entries).encode()


def peer_files(folder):
    files = {"index.txt": index_text()}
    for version in VERSIONS:
        files[f"{FOLDER}/K{version}.zip"] = make_zip(folder, f"K{version}.CAP", image_content(version))
    files["badcrc.zip"] = with_bad_crc(files[f"{FOLDER}/K{NEWEST}.zip"])
    return files


def tshark(pcap, display_filter, *fields):
    command = ["tshark", "-r", str(pcap), "-Y", display_filter, "-T", "fields"]
    for field in fields:
        command += ["-e", field]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout.splitlines()


def address_value(text):
    return struct.unpack(">I", bytes(int(part) for part in text.split(".")))[0]


def test_dhcp_and_fixed_address_reach_the_update_and_every_failure_ends(folder):
    content = image_content(NEWEST)
    with Peer(folder, peer_files(folder)) as peer:
        # A longer file of the same name is on the drive already: the copy replaces it whole.
        with Machine(folder, kernel=build_dir() / "firmware" / "NetCheck.efi", network=peer.netdev(),
                     usb_files={f"K{NEWEST}.CAP": b"\xEE" * (len(content) + 5000)}, lifetime=900) as machine:
            leased = machine.wait_for_log(r"net-check: dhcp: leased (\S+)", timeout=300).group(1)
            assert address_value(LEASE_FIRST) <= address_value(leased) <= address_value(LEASE_LAST)
            for label in ("dhcp", "fixed"):
                machine.wait_for_log(rf"net-check: {label}: resolved {re.escape(UPDATE_HOST)} to "
                                     rf"{re.escape(PEER_ADDRESS)}$", timeout=120)
                machine.wait_for_log(rf"net-check: {label}: offered version {NEWEST}, "
                                     rf"\\fw\\kestrelon\\K{NEWEST}\.zip$", timeout=120)
                unpacked = machine.wait_for_log(
                    rf"net-check: {label}: unpacked (\S+) as (\S+), (\d+) bytes, checksum ([0-9a-f]{{16}}), "
                    r"progress (\d+) of (\d+)$", timeout=300)
                # The name on USB drives is the member's; no transfer runs once the download has ended.
                assert unpacked.groups() == (f"K{NEWEST}.CAP", f"\\K{NEWEST}.CAP", str(len(content)),
                                             f"{fnv1a(content):016x}", "0", "0")
            # A refused request is the HTTP members' plain -1, which the log shows as its bits.
            for step, status in (("silent DNS server", "Timeout"), ("missing file", "FFFFFFFFFFFFFFFF"),
                                 ("bad CRC", "CRC Error"), ("link cut", "Timeout")):
                line = machine.wait_for_log(rf"net-check: fixed: {step}: (.*)$", timeout=FAILURE_BOUND).group(1)
                assert line == status, (step, line)
            machine.wait_for_log(r"net-check: done", timeout=FAILURE_BOUND)
            machine.wait_for_exit(timeout=FAILURE_BOUND)
        assert f"DHCPACK(eth0) {leased}" in peer.log()
    assert machine.usb_files()[f"K{NEWEST}.CAP"] == content

    pcap = machine.pcap
    # Our DHCP requests ask for the subnet mask, the router and the DNS server, and nothing else.
    requests = tshark(pcap, "dhcp.option.dhcp == 3", "dhcp.option.request_list_item")
    assert requests and all(line == "1,3,6" for line in requests), requests
    # One A query for the update host to each server, from the leased address and from the fixed one.
    queries = tshark(pcap, "dns.flags.response == 0", "ip.src", "ip.dst", "dns.qry.name", "dns.qry.type")
    assert f"{leased}\t{PEER_ADDRESS}\t{UPDATE_HOST}\t1" in queries, queries
    assert f"{FIXED_ADDRESS}\t{PEER_ADDRESS}\t{UPDATE_HOST}\t1" in queries, queries
    assert any(line.startswith(f"{FIXED_ADDRESS}\t198.51.100.53\t") for line in queries), queries
    gets = tshark(pcap, "http.request", "ip.src", "http.request.uri", "http.host")
    for source in (leased, FIXED_ADDRESS):
        assert f"{source}\t/index.txt\t{UPDATE_HOST}" in gets, gets
        assert f"{source}\t/{FOLDER}/K{NEWEST}.zip\t{UPDATE_HOST}" in gets, gets
    assert not any("K0401" in line or "K0402" in line for line in gets), gets
    # The link went down under a download that had begun: part of the body had arrived.
    stream = tshark(pcap, f'http.request.uri == "{CUT_PATH}"', "tcp.stream")[0]
    received = sum(int(length) for length in tshark(pcap, f"tcp.stream == {stream} && tcp.srcport == 80", "tcp.len"))
    assert 0 < received < CUT_BODY_SIZE, received
