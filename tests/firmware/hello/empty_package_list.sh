#!/usr/bin/env bash
# Writes an HII package list that holds only the end package: its GUID, its length (24) and a 4-byte end package.
set -euo pipefail
# 2F6C8E5B-7A0D-4E61-9C3B-5D1A2E4F6B70, as it lies in memory.
printf '\x5b\x8e\x6c\x2f\x0d\x7a\x61\x4e\x9c\x3b\x5d\x1a\x2e\x4f\x6b\x70\x18\x00\x00\x00\x04\x00\x00\xdf' >"$1"
