#include "update/capsule_signature.h"

#include <mbedtls/pk.h>
#include <mbedtls/sha256.h>

#include <algorithm>

#include "runtime/library_guard.h"
#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

// PE headers.
constexpr size_t kPeOffsetField = 0x3C;
constexpr uint32_t kPeSignature = 0x0000'4550;  // "PE\0\0"
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kCoffSectionCountOffset = 2;
constexpr size_t kCoffOptionalHeaderSizeOffset = 16;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kOptionalHeadersSizeOffset = 60;
constexpr size_t kOptionalChecksumOffset = 64;
constexpr size_t kPe32DirectoryCountOffset = 92;
constexpr size_t kPe32PlusDirectoryCountOffset = 108;
constexpr size_t kDirectoryEntrySize = 8;
constexpr uint32_t kSecurityDirectory = 4;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSectionRawSizeOffset = 16;
constexpr size_t kSectionRawPointerOffset = 20;

// The certificate table's entry: its length, revision and type, then the certificate.
constexpr size_t kWinCertificateHeaderSize = 8;
constexpr uint16_t kWinCertificateRevision = 0x0200;
constexpr uint16_t kWinCertificatePkcsSignedData = 0x0002;

// DER tags.
constexpr uint8_t kTagInteger = 0x02;
constexpr uint8_t kTagOctetString = 0x04;
constexpr uint8_t kTagObjectIdentifier = 0x06;
constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kTagSet = 0x31;
constexpr uint8_t kTagContext0 = 0xA0;
constexpr uint8_t kTagContext1 = 0xA1;
constexpr uint8_t kLengthLongForm = 0x80;
constexpr size_t kLengthBytesLimit = 4;

// Object identifiers, as their DER contents.
constexpr uint8_t kOidSignedData[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
constexpr uint8_t kOidIndirectData[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x04};
constexpr uint8_t kOidSha256[] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
constexpr uint8_t kOidContentType[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x03};
constexpr uint8_t kOidMessageDigest[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x04};

constexpr Status kRefused = EFI_SECURITY_VIOLATION;

// One DER element: its tag, its contents, and the whole of it with tag and length.
struct Element {
  uint8_t tag;
  Bytes contents;
  Bytes whole;
};

// Reads DER elements front to back; anything malformed or cut is refused.
class DerReader {
 public:
  explicit DerReader(Bytes bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ == bytes_.size(); }
  bool Next(uint8_t tag) const { return !AtEnd() && bytes_[position_] == tag; }

  Result<Element> Read() {
    ByteReader in(bytes_.subspan(position_));
    const uint8_t tag = TRY(Refuse(in.U8()));
    size_t length = TRY(Refuse(in.U8()));
    if ((length & kLengthLongForm) != 0) {
      const size_t count = length & ~size_t{kLengthLongForm};
      if (count == 0 || count > kLengthBytesLimit) return kRefused;
      length = 0;
      for (size_t index = 0; index < count; ++index) length = length << 8 | TRY(Refuse(in.U8()));
    }
    const size_t header = in.Position();
    const Bytes contents = TRY(Refuse(in.Bytes(length)));
    const Element element{tag, contents, bytes_.subspan(position_, header + length)};
    position_ += header + length;
    return element;
  }

  Result<Element> Read(uint8_t tag) {
    const Element element = TRY(Read());
    if (element.tag != tag) return kRefused;
    return element;
  }

  Status ExpectOid(Bytes oid) {
    const Element element = TRY(Read(kTagObjectIdentifier));
    return BytesEqual(element.contents, oid) ? EFI_SUCCESS : kRefused;
  }

 private:
  template <typename T>
  static Result<T> Refuse(Result<T> result) {
    if (!result) return kRefused;
    return result;
  }

  Bytes bytes_;
  size_t position_ = 0;
};

// An algorithm identifier that names SHA-256, with or without its null parameters.
Status ExpectSha256(Bytes algorithm) {
  DerReader in(algorithm);
  return in.ExpectOid(kOidSha256);
}

// The ranges of the image that its Authenticode digest covers: the headers without the checksum and the
// certificate table's entry, the sections in file order, and what lies between them and the certificate table.
Result<std::vector<Bytes>> HashedRanges(Bytes image, size_t& certificateOffset, size_t& certificateSize) {
  const uint32_t peOffset = TRY(ReadAt<uint32_t>(image, kPeOffsetField));
  if (TRY(ReadAt<uint32_t>(image, peOffset)) != kPeSignature) return kRefused;
  const size_t coff = size_t{peOffset} + sizeof(kPeSignature);
  const uint16_t sectionCount = TRY(ReadAt<uint16_t>(image, coff + kCoffSectionCountOffset));
  const uint16_t optionalSize = TRY(ReadAt<uint16_t>(image, coff + kCoffOptionalHeaderSizeOffset));
  const size_t optional = coff + kCoffHeaderSize;
  const uint16_t magic = TRY(ReadAt<uint16_t>(image, optional));
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return kRefused;
  const size_t countOffset = magic == kPe32PlusMagic ? kPe32PlusDirectoryCountOffset : kPe32DirectoryCountOffset;
  const uint32_t directoryCount = TRY(ReadAt<uint32_t>(image, optional + countOffset));
  if (directoryCount <= kSecurityDirectory) return kRefused;
  const size_t directoryEntry = optional + countOffset + sizeof(uint32_t) + kSecurityDirectory * kDirectoryEntrySize;
  if (directoryEntry + kDirectoryEntrySize > optional + optionalSize) return kRefused;
  certificateOffset = TRY(ReadAt<uint32_t>(image, directoryEntry));
  certificateSize = TRY(ReadAt<uint32_t>(image, directoryEntry + sizeof(uint32_t)));
  // The table must be the image's end, so that nothing after it escapes the digest.
  if (certificateSize == 0 || certificateOffset > image.size() || certificateSize != image.size() - certificateOffset)
    return kRefused;

  const uint32_t headersSize = TRY(ReadAt<uint32_t>(image, optional + kOptionalHeadersSizeOffset));
  const size_t checksum = optional + kOptionalChecksumOffset;
  const size_t sectionTable = optional + optionalSize;
  if (headersSize > certificateOffset || sectionTable + size_t{sectionCount} * kSectionHeaderSize > headersSize)
    return kRefused;

  std::vector<Bytes> ranges{
      image.subspan(0, checksum),
      image.subspan(checksum + sizeof(uint32_t), directoryEntry - checksum - sizeof(uint32_t)),
      image.subspan(directoryEntry + kDirectoryEntrySize, headersSize - directoryEntry - kDirectoryEntrySize)};
  struct Raw {
    uint32_t pointer;
    uint32_t size;
  };
  std::vector<Raw> sections;
  for (size_t index = 0; index < sectionCount; ++index) {
    const size_t header = sectionTable + index * kSectionHeaderSize;
    const Raw raw{*ReadAt<uint32_t>(image, header + kSectionRawPointerOffset),
                  *ReadAt<uint32_t>(image, header + kSectionRawSizeOffset)};
    if (raw.size != 0) sections.push_back(raw);
  }
  std::sort(sections.begin(), sections.end(), [](const Raw& a, const Raw& b) { return a.pointer < b.pointer; });
  size_t hashedEnd = headersSize;
  for (const Raw& raw : sections) {
    if (raw.pointer < hashedEnd || raw.pointer > certificateOffset || raw.size > certificateOffset - raw.pointer)
      return kRefused;
    ranges.push_back(image.subspan(raw.pointer, raw.size));
    hashedEnd = size_t{raw.pointer} + raw.size;
  }
  if (hashedEnd < certificateOffset) ranges.push_back(image.subspan(hashedEnd, certificateOffset - hashedEnd));
  return ranges;
}

// The SignedData's content: SpcIndirectDataContent, whose digest names the image digest.
Status ReadIndirectData(Element content, AuthenticodeSignature& signature) {
  DerReader info(content.contents);
  TRY(info.ExpectOid(kOidIndirectData));
  DerReader wrapped(TRY(info.Read(kTagContext0)).contents);
  const Element indirect = TRY(wrapped.Read(kTagSequence));
  // The signed attributes' digest covers the content's contents, without its own tag and length.
  signature.signedContent = indirect.contents;
  DerReader fields(indirect.contents);
  TRY(fields.Read(kTagSequence));
  DerReader digestInfo(TRY(fields.Read(kTagSequence)).contents);
  TRY(ExpectSha256(TRY(digestInfo.Read(kTagSequence)).contents));
  signature.signedDigest = TRY(digestInfo.Read(kTagOctetString)).contents;
  return signature.signedDigest.size() == kSha256Size ? EFI_SUCCESS : kRefused;
}

// The first signer: its digest algorithm, its signed attributes (the content type and the content's digest) and
// its signature.
Status ReadSigner(Element signerInfos, AuthenticodeSignature& signature) {
  DerReader signers(signerInfos.contents);
  DerReader signer(TRY(signers.Read(kTagSequence)).contents);
  TRY(signer.Read(kTagInteger));
  TRY(signer.Read(kTagSequence));  // the issuer and serial number: the key is pinned, the certificate not used
  TRY(ExpectSha256(TRY(signer.Read(kTagSequence)).contents));
  const Element attributes = TRY(signer.Read(kTagContext0));
  signature.signedAttributes = attributes.whole;
  bool contentTypeSeen = false;
  DerReader list(attributes.contents);
  while (!list.AtEnd()) {
    DerReader attribute(TRY(list.Read(kTagSequence)).contents);
    const Element type = TRY(attribute.Read(kTagObjectIdentifier));
    DerReader values(TRY(attribute.Read(kTagSet)).contents);
    if (BytesEqual(type.contents, kOidContentType)) {
      TRY(values.ExpectOid(kOidIndirectData));
      contentTypeSeen = true;
    } else if (BytesEqual(type.contents, kOidMessageDigest)) {
      if (!signature.attributesDigest.empty()) return kRefused;
      signature.attributesDigest = TRY(values.Read(kTagOctetString)).contents;
    }
  }
  if (!contentTypeSeen || signature.attributesDigest.size() != kSha256Size) return kRefused;
  TRY(signer.Read(kTagSequence));  // the signature algorithm: the trusted key's own type decides
  signature.signature = TRY(signer.Read(kTagOctetString)).contents;
  return EFI_SUCCESS;
}

Status ReadSignedData(Bytes pkcs7, AuthenticodeSignature& signature) {
  DerReader outer(pkcs7);
  DerReader contentInfo(TRY(outer.Read(kTagSequence)).contents);
  TRY(contentInfo.ExpectOid(kOidSignedData));
  DerReader explicitContent(TRY(contentInfo.Read(kTagContext0)).contents);
  DerReader signedData(TRY(explicitContent.Read(kTagSequence)).contents);
  TRY(signedData.Read(kTagInteger));
  TRY(signedData.Read(kTagSet));
  TRY(ReadIndirectData(TRY(signedData.Read(kTagSequence)), signature));
  if (signedData.Next(kTagContext0)) TRY(signedData.Read());  // certificates
  if (signedData.Next(kTagContext1)) TRY(signedData.Read());  // revocation lists
  return ReadSigner(TRY(signedData.Read(kTagSet)), signature);
}

bool SameDigest(const Sha256Digest& digest, Bytes expected) { return BytesEqual(digest, expected); }

}  // namespace

Result<AuthenticodeSignature> AuthenticodeRead(Bytes image) {
  size_t certificateOffset = 0;
  size_t certificateSize = 0;
  AuthenticodeSignature signature;
  signature.hashedRanges = TRY(HashedRanges(image, certificateOffset, certificateSize));
  // Only the first certificate counts.
  const Bytes table = image.subspan(certificateOffset, certificateSize);
  const uint32_t length = TRY(ReadAt<uint32_t>(table, 0));
  if (length <= kWinCertificateHeaderSize || length > table.size()) return kRefused;
  if (TRY(ReadAt<uint16_t>(table, 4)) != kWinCertificateRevision ||
      TRY(ReadAt<uint16_t>(table, 6)) != kWinCertificatePkcsSignedData) {
    return kRefused;
  }
  TRY(ReadSignedData(table.subspan(kWinCertificateHeaderSize, length - kWinCertificateHeaderSize), signature));
  return signature;
}

Status AuthenticodeVerify(Bytes image, Bytes trustedKey) {
  const auto signature = AuthenticodeRead(image);
  if (!signature) {
    DebugPrint("Update driver: no signature of the expected form");
    return kRefused;
  }
  if (trustedKey.empty()) return kRefused;
  const Status status = WithLibraries([&]() -> Status {
    Sha256Digest imageDigest{};
    mbedtls_sha256_context hash;
    mbedtls_sha256_init(&hash);
    bool hashed = mbedtls_sha256_starts_ret(&hash, 0) == 0;
    for (const Bytes range : signature->hashedRanges)
      hashed = hashed && mbedtls_sha256_update_ret(&hash, range.data(), range.size()) == 0;
    hashed = hashed && mbedtls_sha256_finish_ret(&hash, imageDigest.data()) == 0;
    mbedtls_sha256_free(&hash);
    if (!hashed || !SameDigest(imageDigest, signature->signedDigest)) return EFI_CRC_ERROR;

    Sha256Digest contentDigest{};
    if (mbedtls_sha256_ret(signature->signedContent.data(), signature->signedContent.size(), contentDigest.data(), 0) !=
            0 ||
        !SameDigest(contentDigest, signature->attributesDigest)) {
      return EFI_CRC_ERROR;
    }

    // The signature covers the attributes as a SET OF, not under the implicit tag that they carry in the signer.
    Sha256Digest attributesDigest{};
    const uint8_t setTag = kTagSet;
    mbedtls_sha256_init(&hash);
    hashed = mbedtls_sha256_starts_ret(&hash, 0) == 0 && mbedtls_sha256_update_ret(&hash, &setTag, 1) == 0 &&
             mbedtls_sha256_update_ret(&hash, signature->signedAttributes.data() + 1,
                                       signature->signedAttributes.size() - 1) == 0 &&
             mbedtls_sha256_finish_ret(&hash, attributesDigest.data()) == 0;
    mbedtls_sha256_free(&hash);
    if (!hashed) return kRefused;

    mbedtls_pk_context key;
    mbedtls_pk_init(&key);
    Status verdict = kRefused;
    if (mbedtls_pk_parse_public_key(&key, trustedKey.data(), trustedKey.size()) == 0 &&
        mbedtls_pk_verify(&key, MBEDTLS_MD_SHA256, attributesDigest.data(), attributesDigest.size(),
                          signature->signature.data(), signature->signature.size()) == 0) {
      verdict = EFI_SUCCESS;
    }
    mbedtls_pk_free(&key);
    return verdict;
  });
  if (status == EFI_CRC_ERROR) DebugPrint("Update driver: its digest does not match what was signed");
  if (status == kRefused) DebugPrint("Update driver: not signed by the trusted key");
  return status == EFI_SUCCESS ? EFI_SUCCESS : kRefused;
}
