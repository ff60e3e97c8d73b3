// A firmware life whose volume carries the setup's three font files, loaded into the font table as the setup loads
// them, and a view tree to put controls in.
#pragma once

#include <gtest/gtest.h>

#include "gui/kit/glyph_cache.h"
#include "gui/text/font_table.h"
#include "gui/view/view.h"
#include "tests/host/gui/text/font_fixture.h"
#include "tests/support/hii/host_hii.h"

inline fv_pack::FileSpec FontFile(const Guid& name, const std::vector<uint8_t>& bytes) {
  return {name, FfsFileType::Freeform, {fv_pack::Section(SectionType::Raw, bytes)}};
}

class ControlsFixture : public ::testing::Test {
 protected:
  explicit ControlsFixture(std::vector<uint8_t> secondFont = ReadFontFile(SETUP_FONT_CJK)) {
    const Handle volume = *HostHii::Of(firmware_).AddVolume(fv_pack::Volume({
        FontFile(kGuiFontText, ReadFontFile(SETUP_FONT_TEXT)),
        FontFile(kGuiFontCjk, secondFont),
        FontFile(kGuiFontTitle, ReadFontFile(SETUP_FONT_TITLE)),
    }));
    GuiLoadFonts(std::span(&volume, 1));
    root_->SetWidth(kScreenWidth);
    root_->SetHeight(kScreenHeight);
  }
  ~ControlsFixture() override {
    root_.Reset();
    GuiReleaseFonts();
    GlyphCachePurge();
  }

  static constexpr int32_t kScreenWidth = 1024;
  static constexpr int32_t kScreenHeight = 768;

  HostFirmware firmware_;
  Ref<CView> root_ = CView::CreateRoot();
};
