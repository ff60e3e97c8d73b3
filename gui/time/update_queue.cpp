#include "gui/time/update_queue.h"

UpdateNode::UpdateNode() { UpdateQueue::Get().Link(*this); }

UpdateNode::~UpdateNode() { Unlink(); }

void UpdateNode::Mark() {
  if (!linked_) return;
  marked_ = true;
  UpdateQueue::Get().dirty_ = true;
}

void UpdateNode::Unlink() {
  if (linked_) UpdateQueue::Get().Unlink(*this);
}

UpdateQueue& UpdateQueue::Get() {
  static UpdateQueue queue;
  return queue;
}

void UpdateQueue::Link(UpdateNode& node) {
  node.next_ = head_;
  node.previous_ = nullptr;
  if (head_) head_->previous_ = &node;
  head_ = &node;
  node.linked_ = true;
}

void UpdateQueue::Unlink(UpdateNode& node) {
  // A run that was to visit this node next goes on with the one after it.
  for (Walk* walk = walks_; walk; walk = walk->outer) {
    if (walk->next == &node) walk->next = node.next_;
  }
  if (node.previous_) {
    node.previous_->next_ = node.next_;
  } else {
    head_ = node.next_;
  }
  if (node.next_) node.next_->previous_ = node.previous_;
  node.previous_ = node.next_ = nullptr;
  node.linked_ = false;
  node.marked_ = false;
}

void UpdateQueue::Run() {
  Walk walk{nullptr, walks_};
  walks_ = &walk;
  while (dirty_) {
    dirty_ = false;
    for (UpdateNode* node = head_; node; node = walk.next) {
      walk.next = node->next_;
      if (!node->marked_) continue;
      node->marked_ = false;
      // The update may free this node or any other; `walk.next` is kept right by their unlinking.
      node->OnUpdate();
    }
  }
  walks_ = walk.outer;
}
