#!/usr/bin/env bash
# Boots Hello.efi on OVMF and checks what it writes to the debug log.
#   tests/firmware/hello/run.sh [BUILD]    BUILD defaults to build/
set -uo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp /usr/share/OVMF/OVMF_VARS_4M.fd "$work/vars.fd"
# Hello powers the machine off when it is done; the time limit only catches a hang.
timeout 120 qemu-system-x86_64 -M q35 -m 512 \
  -drive if=pflash,format=raw,readonly=on,file=/usr/share/OVMF/OVMF_CODE_4M.fd \
  -drive if=pflash,format=raw,file="$work/vars.fd" \
  -kernel "$build/firmware/Hello.efi" -debugcon file:"$work/log" -display none -no-reboot
status=$?
log=$(cat "$work/log" 2>/dev/null)
echo "$log"

failures=0
expect() {
  if ! grep -qE "$1" <<<"$log"; then
    echo "FAILED: expected a line like: $1"
    failures=$((failures + 1))
  fi
}
[ $status -eq 0 ] || { echo "FAILED: QEMU ended with $status"; failures=$((failures + 1)); }
expect '^Hello from the firmware build$'
expect '^hii: package list 2F6C8E5B-7A0D-4E61-9C3B-5D1A2E4F6B70 of 24 bytes on the image handle$'
expect '^heap: 100 strings hold [0-9]+ bytes$'
before_after=$(sed -nE 's/^heap: ([0-9]+) bytes live before the strings, ([0-9]+) after$/\1 \2/p' <<<"$log")
read -r before after <<<"$before_after"
[ -n "${before:-}" ] && [ "$before" = "$after" ] || { echo "FAILED: the strings' bytes were not all returned"; failures=$((failures + 1)); }
expect '^guard: ok at TPL 4$'
expected_checksum=$("$build/tests/firmware/hello/hello_checksum")
expect "^cairo: 64x64 drawing, checksum $expected_checksum\$"
grep -q '^panic' <<<"$log" && { echo "FAILED: the image panicked"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "Hello.efi: all lines as expected"
exit $failures
