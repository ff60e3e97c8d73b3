// `CFocusManager` decides which view receives the keyboard. Widgets register their focusable views as a page is
// built or refreshed; the manager keeps them in registration order, remembers the focused one, moves the focus on
// request and hands every key action to the focused view, letting a key that it does not take travel up the view
// tree. It is the application object's one key listener.
//
// Views are named weakly: a view that dies while registered (its page rebuilt, say) drops out of the list at the next
// operation, and a focused view that dies leaves no focus behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <utility>

#include "engine/mappings/key_action.h"
#include "gui/kit/ref.h"
#include "gui/view/view.h"

// Which registered view `CFocusManager::Find` looks for.
enum class FocusFind : uint32_t {
  PreviousEnabled = 1,  // from the focused view towards earlier ones (the focused view excluded)
  NextEnabled = 2,      // from the focused view towards later ones (the focused view excluded)
  First = 3,            // the first registered, enabled or not
  Newest = 4,           // the last registered, enabled or not
  LastEnabled = 5,      // the newest enabled one
  FirstEnabled = 6,     // the first enabled one
  Focused = 7,
};

class CFocusManager {
 public:
  // A call that inserts, removes or reorders views takes at most this many.
  static constexpr size_t kMaximumViewsPerCall = 20;

  // `quitting` says whether the setup is leaving, when the focused view gets no blur as the list is emptied; null
  // for never.
  using QuitQuery = std::function<bool()>;
  explicit CFocusManager(QuitQuery quitting = nullptr) : quitting_(std::move(quitting)) {}
  CFocusManager(const CFocusManager&) = delete;
  CFocusManager& operator=(const CFocusManager&) = delete;

  // Hands the key to the focused view (or, when that redirects keys, to the view registered after it), then up the
  // focused view's ancestors until one takes it. Without focus, the current page's view gets it.
  void OnKey(KeyAction action);

  // Registers `view`, or only sets its enabled flag when it is registered already.
  void Register(CView& view, bool enabled);
  // The focus goes to the first enabled view.
  void FocusFirst();
  // Relinks the given views consecutively, in the given order, where the first of them stood.
  void Reorder(std::span<CView* const> views);
  // Registers the given views, enabled, directly after `view`.
  void InsertAfter(CView& view, std::span<CView* const> views);
  // Removes the views registered after `view` up to and including the last of `views`, and every one of `views`.
  void RemoveAfter(CView& view, std::span<CView* const> views);
  // Forgets every view and the focus.
  void Clear();
  // Focuses the first enabled view when no enabled view has the focus.
  void Ensure();
  // Moves the focus to `view`; nothing when it is not registered or not enabled.
  void SetFocus(CView& view);
  // Takes the focus from `view` when it has it.
  void Unset(CView& view);
  // The view asked for; null when there is none.
  CView* Find(FocusFind kind);

  CView* FocusedView();
  size_t Count();

 private:
  struct Node {
    WeakRef<CView> view;
    bool enabled = false;
  };
  using Nodes = std::list<Node>;
  using Position = Nodes::iterator;

  // Drops the nodes whose views have died.
  void Prune();
  // The newest node of `view`, searching from the newest towards the first.
  Position NodeOf(const CView* view);
  bool HasFocus() const { return focused_ != nodes_.end(); }
  // Forgets the focus and tells the view that had it.
  void Blur();
  static bool Bubble(CView* from, KeyAction action);

  QuitQuery quitting_;
  Nodes nodes_;
  Position focused_ = nodes_.end();
};
