#include "gui/tree/focus_manager.h"

#include <algorithm>
#include <iterator>

#include "gui/view/render_manager.h"

namespace {

std::span<CView* const> Capped(std::span<CView* const> views) {
  return views.first(std::min(views.size(), CFocusManager::kMaximumViewsPerCall));
}

}  // namespace

void CFocusManager::Prune() {
  for (Position node = nodes_.begin(); node != nodes_.end();) {
    if (node->view.Get()) {
      ++node;
      continue;
    }
    if (node == focused_) focused_ = nodes_.end();
    node = nodes_.erase(node);
  }
}

CFocusManager::Position CFocusManager::NodeOf(const CView* view) {
  if (!view) return nodes_.end();
  for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node)
    if (node->view.Get() == view) return std::prev(node.base());
  return nodes_.end();
}

CView* CFocusManager::FocusedView() {
  Prune();
  return HasFocus() ? focused_->view.Get() : nullptr;
}

size_t CFocusManager::Count() {
  Prune();
  return nodes_.size();
}

void CFocusManager::Blur() {
  if (!HasFocus()) return;
  Ref<CView> view(focused_->view.Get());
  focused_ = nodes_.end();
  if (view) view->OnBlur();
}

void CFocusManager::Register(CView& view, bool enabled) {
  Prune();
  Position node = NodeOf(&view);
  if (node != nodes_.end()) {
    node->enabled = enabled;
    return;
  }
  nodes_.push_back({&view, enabled});
}

void CFocusManager::FocusFirst() {
  Prune();
  for (Node& node : nodes_) {
    if (!node.enabled) continue;
    SetFocus(*node.view.Get());
    return;
  }
}

void CFocusManager::Ensure() {
  Prune();
  if (!HasFocus() || !focused_->enabled) FocusFirst();
}

void CFocusManager::SetFocus(CView& view) {
  Prune();
  Position node = NodeOf(&view);
  if (node == nodes_.end() || !node->enabled) return;
  Ref<CView> held(&view);
  Blur();
  // The blurred view's handler may have changed the list.
  Prune();
  node = NodeOf(&view);
  if (node == nodes_.end() || !node->enabled) return;
  focused_ = node;
  view.OnFocus();
}

void CFocusManager::Unset(CView& view) {
  Prune();
  if (HasFocus() && focused_->view.Get() == &view) Blur();
}

void CFocusManager::Clear() {
  Prune();
  if (quitting_ && quitting_())
    focused_ = nodes_.end();
  else
    Blur();
  nodes_.clear();
  focused_ = nodes_.end();
}

void CFocusManager::InsertAfter(CView& view, std::span<CView* const> views) {
  Prune();
  views = Capped(views);
  Position node = NodeOf(&view);
  if (views.empty() || node == nodes_.end()) return;
  Position before = std::next(node);
  for (CView* inserted : views)
    if (inserted) nodes_.insert(before, Node{inserted, true});
}

void CFocusManager::RemoveAfter(CView& view, std::span<CView* const> views) {
  Prune();
  if (views.empty()) return;
  Position node = NodeOf(&view);
  Position last = NodeOf(views.back());
  if (node == nodes_.end() || last == nodes_.end()) return;
  // The run from after `view` to the last given view goes; a last view that does not follow `view` names no run.
  Position end = std::next(last);
  Position first = std::next(node);
  bool follows = false;
  for (Position at = first; at != nodes_.end() && !follows; ++at) follows = at == last;
  if (!follows) return;
  for (Position at = first; at != end; ++at)
    if (at == focused_) Blur();
  nodes_.erase(first, end);
  // Any given view registered elsewhere goes too.
  for (CView* removed : views) {
    for (Position at = NodeOf(removed); at != nodes_.end(); at = NodeOf(removed)) {
      if (at == focused_) Blur();
      nodes_.erase(at);
    }
  }
}

void CFocusManager::Reorder(std::span<CView* const> views) {
  Prune();
  views = Capped(views);
  // The run's place: before the earliest of the views in the list.
  Position earliest = nodes_.end();
  for (Position at = nodes_.begin(); at != nodes_.end() && earliest == nodes_.end(); ++at)
    if (std::find(views.begin(), views.end(), at->view.Get()) != views.end()) earliest = at;
  if (earliest == nodes_.end()) return;
  Nodes run;
  for (CView* view : views) {
    Position node = NodeOf(view);
    if (node == nodes_.end() ||
        std::find_if(run.begin(), run.end(), [&](const Node& n) { return n.view.Get() == view; }) != run.end())
      continue;
    if (node == earliest) earliest = std::next(earliest);
    // Splicing keeps the node itself, so a focused node stays focused.
    run.splice(run.end(), nodes_, node);
  }
  nodes_.splice(earliest, run);
}

CView* CFocusManager::Find(FocusFind kind) {
  Prune();
  auto enabledFrom = [](auto first, auto last) -> CView* {
    for (; first != last; ++first)
      if (first->enabled) return first->view.Get();
    return nullptr;
  };
  switch (kind) {
    case FocusFind::PreviousEnabled:
      if (!HasFocus()) return nullptr;
      return enabledFrom(std::make_reverse_iterator(focused_), nodes_.rend());
    case FocusFind::NextEnabled:
      if (!HasFocus()) return nullptr;
      return enabledFrom(std::next(focused_), nodes_.end());
    case FocusFind::First: return nodes_.empty() ? nullptr : nodes_.front().view.Get();
    case FocusFind::Newest: return nodes_.empty() ? nullptr : nodes_.back().view.Get();
    case FocusFind::LastEnabled: return enabledFrom(nodes_.rbegin(), nodes_.rend());
    case FocusFind::FirstEnabled: return enabledFrom(nodes_.begin(), nodes_.end());
    case FocusFind::Focused: return HasFocus() ? focused_->view.Get() : nullptr;
  }
  return nullptr;
}

bool CFocusManager::Bubble(CView* from, KeyAction action) {
  for (Ref<CView> view(from); view; view = Ref<CView>(view->GetParent()))
    if (view->OnKey(action)) return true;
  return false;
}

void CFocusManager::OnKey(KeyAction action) {
  Prune();
  if (!HasFocus()) {
    if (CView* page = RenderManager::Get().KeyFallbackView()) Ref<CView>(page)->OnKey(action);
    return;
  }
  // Held for the key: a handler may take the page out of the tree.
  Ref<CView> focused(focused_->view.Get());
  Ref<CView> target = focused;
  if (focused->GetKeyRedirect()) {
    Position later = std::next(focused_);
    if (later != nodes_.end()) target = Ref<CView>(later->view.Get());
  }
  if (target->OnKey(action)) return;
  Bubble(focused->GetParent(), action);
}
