// The Internet update's network-settings popup: one popup page with five panels (the connection type, the PPPoE
// account, the fixed addresses, the note that offers the newest file, and the failure), of which one is shown at a
// time. The account, password and octet boxes edit the pages' own values; the buttons call the flow.
#pragma once

#include "update/internet/internet_update.h"
#include "widgets/dialogs/dialog_needs.h"
#include "widgets/layout/page_layout.h"

class InternetPopupNeeds {
 public:
  virtual DialogNeeds& Dialogs() = 0;
  // The page under the popup (the update page), shown without a focused item.
  virtual void ShowWorkPage() = 0;

 protected:
  ~InternetPopupNeeds() = default;
};

class InternetPopup : public InetPopupView {
 public:
  explicit InternetPopup(InternetPopupNeeds& needs);
  InternetPopup(const InternetPopup&) = delete;
  ~InternetPopup();

  // The flow that the buttons call; set before the popup is first shown.
  void Attach(InternetUpdate& flow) { flow_ = &flow; }

  Status Build(std::u16string& account, std::u16string& password,
               std::array<uint16_t, kInetOctetCount>& octets) override;
  void ShowPopup() override;
  void ShowWorkPage() override { needs_.ShowWorkPage(); }
  void ShowPanel(InetPanel panel, InetFocus focus, InetPanel hide) override;
  void HidePanel(InetPanel panel) override;
  void ShowDownloadingLine(bool shown) override;
  void CommitEdits(InetPanel panel) override;
  void SetFailureText(StringId headline, StringId explanation) override;
  void SetLatestFileName(const String& name) override;

  const BuiltPage& Page() const { return page_; }
  InternetUpdate* Flow() const { return flow_; }

  // The node that shows a panel or takes a focus.
  SetupTreeNode* PanelNode(InetPanel panel) const;
  SetupTreeNode* FocusNode(InetFocus focus) const;

 private:
  void Redraw(uint32_t objectId);

  InternetPopupNeeds& needs_;
  InternetUpdate* flow_ = nullptr;
  BuiltPage page_;
  std::u16string* account_ = nullptr;
  std::u16string* password_ = nullptr;
  std::array<uint16_t, kInetOctetCount>* octets_ = nullptr;
};
