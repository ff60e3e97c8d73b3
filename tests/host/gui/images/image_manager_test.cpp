// The image manager: each image decoded once and shared, the fallback for what cannot be had, the image source's
// members by id, firmware-volume files, and raw pixels replaced under their key while a view still holds the old ones.
#include "gui/images/image_manager.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <deque>

#include "gui/text/builtin_font.h"
#include "gui/view/view.h"
#include "protocols/image_source.h"
#include "tests/host/forms/screen/bmp_fixture.h"
#include "tests/support/hii/firmware_volume.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/handles.h"

namespace {

constexpr BltPixel kCyan{.blue = 0xFE, .green = 0xEC, .red = 0x1C};
constexpr Guid kSetA = "0D2A41A8-3B5C-4F3E-9C61-2E7A5B8F4C10"_guid;
constexpr Guid kSetB = "6E1F3C92-8A47-4D0B-B5E3-91C4A2D7F068"_guid;

std::vector<uint8_t> Bmp(uint32_t width, uint32_t height) {
  return bmp_fixture::BmpFile(width, height, [](uint32_t, uint32_t) { return kCyan; });
}

// A PNG of one translucent colour, written by Cairo.
std::vector<uint8_t> Png(uint32_t width, uint32_t height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgba(cairo, 1, 0, 0, 0.5);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  std::vector<uint8_t> png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto& out = *static_cast<std::vector<uint8_t>*>(closure);
        out.insert(out.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

// An image source whose every image is a BMP as wide as the id, that records which member was asked.
class FakeImageSource {
 public:
  struct Call {
    bool indexed;
    uint16_t id;
    uint32_t index;
    bool operator==(const Call&) const = default;
  };

  FakeImageSource() {
    current_ = this;
    protocol_.GetImage = GetImage;
    protocol_.GetIndexedImage = GetIndexedImage;
    installed_ = *InstalledProtocol::Install(protocol_);
  }

  std::vector<Call> calls;
  bool failing = false;

 private:
  static Status EFIAPI GetImage(const Guid*, uint16_t id, const void** data, size_t* size) {
    return current_->Serve({false, id, 0}, data, size);
  }
  static Status EFIAPI GetIndexedImage(const Guid*, uint16_t id, uint32_t kind, uint32_t index, const void** data,
                                       size_t* size) {
    if (kind != kImageKindIndexed) return EFI_INVALID_PARAMETER;
    return current_->Serve({true, id, index}, data, size);
  }

  Status Serve(Call call, const void** data, size_t* size) {
    calls.push_back(call);
    if (failing) return EFI_NOT_FOUND;
    files_.push_back(Bmp(call.id % 100 + 1, 1));
    *data = files_.back().data();
    *size = files_.back().size();
    return EFI_SUCCESS;
  }

  static inline FakeImageSource* current_ = nullptr;
  ImageSourceProtocol protocol_{};
  InstalledProtocol installed_;
  std::deque<std::vector<uint8_t>> files_;
};

class ImageManagerTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  HostVolume volume_;
  FileLayer files_{nullptr, {}};
};

TEST_F(ImageManagerTest, NamesDecodeOnceAndFailuresAreTriedAgain) {
  volume_.WriteFile(u"\\invalid.png", Png(4, 4));
  volume_.WriteFile(u"\\icon.bmp", Bmp(3, 2));
  volume_.WriteFile(u"\\photo.png", Png(5, 7));
  ImageManager images(files_);
  ASSERT_TRUE(images.fallback());

  const Ref<Picture> icon = images.ImageGetByName(u"file://icon.bmp");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->GetBitmap().Width(), 3u);
  EXPECT_EQ(icon->GetBitmap().At(0, 0), PixelFromArgb(0xFF, 0x1C, 0xEC, 0xFE));
  volume_.WriteFile(u"\\icon.bmp", Bmp(9, 9));
  EXPECT_EQ(images.ImageGetByName(u"file://icon.bmp"), icon);  // from the cache: the file is not read again

  // A PNG goes to the PNG decoder although JPEG is looked for first; its colour stays premultiplied.
  const Ref<Picture> photo = images.ImageGetByName(u"file://photo.png");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->GetBitmap().Height(), 7u);
  EXPECT_EQ(PixelAlpha(photo->GetBitmap().At(0, 0)), 0x80);
  EXPECT_EQ(PixelRed(photo->GetBitmap().At(0, 0)), 0x80);

  // What cannot be had is the fallback, and is not kept: the file that comes later is found.
  EXPECT_EQ(images.ImageGetByName(u"file://later.bmp"), images.fallback());
  volume_.WriteFile(u"\\broken.bmp", std::vector<uint8_t>{'B', 'M', 1, 2, 3});
  EXPECT_EQ(images.ImageGetByName(u"file://broken.bmp"), images.fallback());
  volume_.WriteFile(u"\\later.bmp", Bmp(2, 2));
  EXPECT_NE(images.ImageGetByName(u"file://later.bmp"), images.fallback());
  // A name longer than any field of a fixed size is a key like any other.
  EXPECT_EQ(images.ImageGetByName(u"file://" + String(600, u'x') + u".bmp"), images.fallback());
}

TEST_F(ImageManagerTest, TheDriversOwnFallbackPictureStandsInWhenNoVolumeHasOne) {
  FileLayer files(nullptr, {}, GuiFallbackPicture());
  ImageManager images(files);
  ASSERT_TRUE(images.fallback());
  EXPECT_EQ(images.fallback()->GetBitmap().Width(), 64u);
  EXPECT_EQ(images.fallback()->GetBitmap().Height(), 64u);
  EXPECT_EQ(images.ImageGetByName(u"file://none.png"), images.fallback());
}

TEST_F(ImageManagerTest, WithoutTheFallbackFileFailuresAreNull) {
  ImageManager images(files_);
  EXPECT_FALSE(images.fallback());
  EXPECT_FALSE(images.ImageGetByName(u"file://none.png"));
  EXPECT_FALSE(images.ImageGetById(kSetA, 7));  // and no image source either
  EXPECT_FALSE(images.ImageGetFromMemory({}, 2, 2, kSetA));
  EXPECT_FALSE(images.ImageGetById(kSetA, 0x10000));
}

TEST_F(ImageManagerTest, IdsAskTheImageSourcesMembers) {
  FakeImageSource source;
  ImageManager images(files_);
  for (uint16_t id : {2384, 2385, 2414, 2415, 2444, 2445}) ASSERT_TRUE(images.ImageGetById(kSetA, id)) << id;
  const std::vector<FakeImageSource::Call> expected = {{false, 2384, 0}, {true, 2385, 0},  {true, 2414, 29},
                                                       {true, 2415, 0},  {true, 2444, 29}, {false, 2445, 0}};
  EXPECT_EQ(source.calls, expected);

  // Cached by the id alone: another set's id 2384 is the first one's bitmap.
  EXPECT_EQ(images.ImageGetById(kSetB, 2384), images.ImageGetById(kSetA, 2384));
  EXPECT_EQ(source.calls.size(), expected.size());

  source.failing = true;
  EXPECT_EQ(images.ImageGetById(kSetA, 12), images.fallback());
  EXPECT_EQ(images.ImageGetById(kSetA, 12), images.fallback());
  EXPECT_EQ(source.calls.size(), expected.size() + 2);  // a failure is asked again
}

TEST_F(ImageManagerTest, IdZeroReadsTheFirmwareVolumeFile) {
  const std::vector<uint8_t> volume =
      fv_pack::Volume({{kSetA, FfsFileType::Freeform, {fv_pack::Section(SectionType::Raw, Bmp(6, 4))}}});
  ASSERT_TRUE(HostHii::Of(firmware_).AddVolume(volume));
  ImageManager images(files_);
  const Ref<Picture> picture = images.ImageGetById(kSetA, 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetBitmap().Width(), 6u);
  EXPECT_EQ(images.ImageGetById(kSetA, 0), picture);
  EXPECT_EQ(images.ImageGetById(kSetB, 0), images.fallback());
}

TEST_F(ImageManagerTest, RawPixelsReplaceTheirKeysBitmapWhileTheOldOneIsStillShown) {
  ImageManager images(files_);
  const std::vector<Pixel> first(4, PixelFromArgb(0xFF, 1, 2, 3));
  const Ref<Picture> shown = images.ImageGetFromMemory(BytesOfElements(first), 2, 2, kSetA);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetBitmap().At(1, 1), first[3]);

  const std::vector<Pixel> second(4, PixelFromArgb(0x80, 0x40, 0, 0));
  const Ref<Picture> replaced = images.ImageGetFromMemory(BytesOfElements(second), 2, 2, kSetA);
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced, shown);
  EXPECT_EQ(replaced->GetBitmap().At(0, 0), second[0]);
  EXPECT_EQ(shown->GetBitmap().At(0, 0), first[0]);    // the view that holds it still draws what it had
  EXPECT_EQ(images.ImageGetById(kSetA, 0), replaced);  // raw pixels and volume files share the GUID-keyed table

  // Too few pixels for the size: transparent.
  const Ref<Picture> short_ = images.ImageGetFromMemory(BytesOfElements(first), 4, 4, kSetB);
  ASSERT_TRUE(short_);
  EXPECT_EQ(short_->GetBitmap().At(0, 0), Pixel{0});
}

// A view's picture comes from the manager, and stays the view's when the manager replaces it under its key.
TEST_F(ImageManagerTest, ViewsKeepThePictureTheyShow) {
  ImageManager images(files_);
  SetViewImageSource(&images);
  {
    Ref<CView> view = CView::CreateRoot();
    view->SetWidth(1);
    view->SetHeight(1);
    const std::vector<Pixel> red = {PixelFromArgb(0xFF, 0xFF, 0, 0)};
    view->SetImageFromMemory(BytesOfElements(red), kSetA);
    ASSERT_TRUE(view->GetImage());
    const Picture* shown = view->GetImage();
    const std::vector<Pixel> blue = {PixelFromArgb(0xFF, 0, 0, 0xFF)};
    const Ref<Picture> replaced = images.ImageGetFromMemory(BytesOfElements(blue), 1, 1, kSetA);
    EXPECT_NE(replaced.Get(), shown);
    EXPECT_EQ(view->GetImage(), shown);
    EXPECT_EQ(view->GetImage()->GetBitmap().At(0, 0), red[0]);
  }
  SetViewImageSource(nullptr);
}

}  // namespace
