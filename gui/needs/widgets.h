// What the graphical framework needs of the widget library, which lies above it: the graphical dialogs and boxes that
// take the post manager's place while setup runs, the dialog pages that the setup tree shows, and the widgets' state
// that the main loop reads. The widget library implements `GuiWidgetNeeds` and hands it to the graphical entry;
// what the setup tree calls on each widget joins this header with the tree.
#pragma once

#include <cstdint>
#include <span>

#include "protocols/post_manager.h"
#include "uefi/base.h"
#include "uefi/graphics_output.h"
#include "uefi/status.h"

// A node of the setup tree and its item, which the framework defines with the tree.
struct SetupTreeNode;
struct GuiItem;

// A message of the confirm dialog: its title and message, strings of the program's own package. A title of 0 or
// 0xFFFF shows none.
struct MsgBoxRecord {
  StringId title = 0;
  StringId message = 0;
};

class GuiWidgetNeeds {
 public:
  // Post-manager member 4 while setup runs: the graphical message dialog of `type`; the chosen button goes to
  // `chosen` when given.
  virtual Status DlgMessageBoxText(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) = 0;
  // Post-manager member 13: the popup-list dialog in a modal loop. Items whose token is 1 are hidden and listed last.
  // Success with the caller's index of the chosen item, EFI_UNSUPPORTED when cancelled, EFI_INVALID_PARAMETER
  // without items or `index`, EFI_OUT_OF_RESOURCES when memory runs out.
  virtual Status GuiPostPopupSelect(HiiHandle hii, StringId title, StringId help, ControlPopupItem* items,
                                    uint16_t count, uint16_t* index) = 0;
  // Post-manager member 15: the graphical progress box; EFI_NOT_READY without a console.
  virtual Status GuiPostProgress(uint8_t operation, const char16_t* title, const char16_t* message,
                                 const char16_t* legend, uint64_t percentage, void** box, BoxKeyRecord* key) = 0;

  // The dialog pages, built once for each entry into setup (the password and popup-list pages again when needed).
  virtual void DlgConfirmBuild() = 0;
  virtual void DlgPasswordBuild() = 0;
  virtual void DlgPopupListBuild() = 0;
  virtual void DlgProgressBuild() = 0;
  // Their roots; null until built.
  virtual SetupTreeNode* DlgConfirmRoot() = 0;
  virtual SetupTreeNode* DlgPasswordRoot() = 0;
  virtual SetupTreeNode* DlgPopupListRoot() = 0;
  // Fills the confirm dialog with the message, "Ok" and "Cancel", and the action code on both buttons; the caller
  // then shows its root.
  virtual void DlgConfirmSetup(const MsgBoxRecord& message, uint32_t action) = 0;

  // While set (around each call of the progress box), every modal loop ends after one turn, so that the caller keeps
  // control between its calls.
  virtual bool ModalSinglePass() const = 0;
  // Cleared while a page slides in or a drop-down list is open: the timed value refresh waits for it.
  virtual bool SlideIdle() const = 0;

  // ---- What the widget events ask of the dialogs.
  // A dialog runs modally; `ModalQuit` ends the innermost one without an answer.
  virtual bool DialogModal() const = 0;
  virtual void ModalQuit() = 0;
  // Builds the password dialog for the password question of `question`, binds it and shows it.
  virtual void PasswordDialogOpen(const GuiItem& question) = 0;
  // A printable character for the password dialog's field of `focused`, or the removal of its last one.
  virtual void PasswordTypeChar(const GuiItem& focused, char16_t character, bool backspace) = 0;
  // Builds the popup-list dialog again and gives its list the style of `item`.
  virtual void PopupListRebuild(const GuiItem& item) = 0;
  // The popup-list dialog's list forgets its entries.
  virtual void PopupListClearItems() = 0;

 protected:
  ~GuiWidgetNeeds() = default;
};

struct GopOverlayProtocol;
class CView;

// The graphics overlay window widget, which shows the overlay component's picture in a window that the user can
// drag. Its view holds it; the overlay names it only while that view lives.
class OverlayWindow {
 public:
  // The window's view, and the view inside it whose picture is the component's.
  virtual CView* View() = 0;
  virtual CView* ContentView() = 0;
  // While the window is being dragged the component sees no pointer.
  virtual bool Dragging() const = 0;
  // The window takes the component's place and size again, and its picture becomes a copy of `width` x `height` of
  // `pixels`, opaque whatever their fourth bytes hold.
  virtual void UpdatePicture(std::span<const BltPixel> pixels, uint32_t width, uint32_t height) = 0;
  // Lays the window out and takes the component's current picture through its render member.
  virtual void UpdateFetch() = 0;

 protected:
  ~OverlayWindow() = default;
};

class OverlayWindowFactory {
 public:
  // A new window under `parent`, which holds it; null when none can be made.
  virtual OverlayWindow* OverlayWindowCreate(CView& parent, GopOverlayProtocol& overlay) = 0;

 protected:
  ~OverlayWindowFactory() = default;
};
