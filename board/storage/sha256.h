// SHA-256, for the lockable disk, which keeps digests of its passwords rather than the passwords.
#pragma once

#include <array>

#include "uefi/bytes.h"

inline constexpr size_t kSha256Size = 32;
using Sha256Digest = std::array<uint8_t, kSha256Size>;

Sha256Digest Sha256(std::initializer_list<Bytes> parts);
