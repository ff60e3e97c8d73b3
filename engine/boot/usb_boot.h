// Finds the file system of a USB device that a boot option names by its class or by its world-wide identifier
// rather than by where it is plugged in.
#pragma once

#include "uefi/device_path.h"

inline constexpr DevicePathKind kUsbWwidNode{DevicePathType::Messaging, 16};
inline constexpr Guid kDiskIoProtocolGuid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;

// True for a path that starts with a USB class or a USB WWID node.
bool UsbShortFormPath(const OwnedDevicePath& path);

// The first file system on a matching USB device from which `file` can be loaded; null when there is none.
Handle UsbBootFileSystemFind(const OwnedDevicePath& path, Handle parentImage, StringView file);
