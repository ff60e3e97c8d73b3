// The update queue: deferred work for the next turn of the main loop. An object that wants a later update derives
// from `UpdateNode`, which links it into the queue for as long as it lives; `Mark` asks for one `OnUpdate` on the
// next run. A node marked while the queue runs (by its own or another node's update) makes the queue walk again, so
// that a chain of updates settles within one turn.
#pragma once

class UpdateQueue;

class UpdateNode {
 public:
  UpdateNode();
  UpdateNode(const UpdateNode&) = delete;
  UpdateNode& operator=(const UpdateNode&) = delete;
  virtual ~UpdateNode();

  // `OnUpdate` runs once on the next run of the queue, however often the node was marked before it.
  void Mark();
  bool Marked() const { return marked_; }
  // Takes the node out of the queue; it is never updated again.
  void Unlink();

  virtual void OnUpdate() {}

 private:
  friend class UpdateQueue;
  bool linked_ = false;
  bool marked_ = false;
  UpdateNode* previous_ = nullptr;
  UpdateNode* next_ = nullptr;
};

class UpdateQueue {
 public:
  static UpdateQueue& Get();

  bool Dirty() const { return dirty_; }
  UpdateNode* Head() const { return head_; }
  // Updates every marked node, newest first, until nothing is marked.
  void Run();

 private:
  friend class UpdateNode;
  // A run in progress and where it goes next; runs nest when an update opens a modal loop.
  struct Walk {
    UpdateNode* next;
    Walk* outer;
  };

  void Link(UpdateNode& node);
  void Unlink(UpdateNode& node);

  bool dirty_ = false;
  UpdateNode* head_ = nullptr;
  Walk* walks_ = nullptr;
};

inline UpdateQueue& UpdateQueueGet() { return UpdateQueue::Get(); }
inline void UpdateQueueRun(UpdateQueue& queue) { queue.Run(); }
