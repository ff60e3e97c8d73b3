#include "uefi/event.h"

struct Event::Context : std::enable_shared_from_this<Context> {
  static void EFIAPI Dispatch(EventHandle, void* context) {
    // The extra reference keeps a handler alive that closes its own event.
    const auto self = static_cast<Context*>(context)->shared_from_this();
    self->handler();
  }

  Handler handler;
};

Event& Event::operator=(Event&& other) {
  if (this == &other) return *this;
  Close();
  event_ = std::exchange(other.event_, nullptr);
  registration_ = std::exchange(other.registration_, nullptr);
  context_ = std::move(other.context_);
  return *this;
}

Result<Event> Event::Create(uint32_t type, Tpl tpl, Handler handler, const Guid* group) {
  Event event;
  EventNotify notify = nullptr;
  if (handler) {
    event.context_ = std::make_shared<Context>();
    event.context_->handler = std::move(handler);
    notify = Context::Dispatch;
  }
  TRY(group ? gBoot->CreateEventEx(type, tpl, notify, event.context_.get(), group, &event.event_)
            : gBoot->CreateEvent(type, tpl, notify, event.context_.get(), &event.event_));
  return event;
}

Result<Event> Event::Notify(Tpl tpl, Handler handler) { return Create(kEventNotifySignal, tpl, std::move(handler)); }

Result<Event> Event::NotifyWait(Tpl tpl, Handler handler) { return Create(kEventNotifyWait, tpl, std::move(handler)); }

Result<Event> Event::InGroup(const Guid& group, Tpl tpl, Handler handler) {
  return Create(kEventNotifySignal, tpl, std::move(handler), &group);
}

Result<Event> Event::OnProtocol(const Guid& protocol, Tpl tpl, Handler handler) {
  Event event = TRY(Notify(tpl, std::move(handler)));
  TRY(gBoot->RegisterProtocolNotify(&protocol, event.event_, &event.registration_));
  return event;
}

Result<Event> Event::Timer() { return Create(kEventTimer, Tpl::Callback, nullptr); }

Result<Event> Event::Timer(Tpl tpl, Handler handler) {
  return Create(kEventTimer | kEventNotifySignal, tpl, std::move(handler));
}

void Event::Close() {
  if (event_) gBoot->CloseEvent(std::exchange(event_, nullptr));
  registration_ = nullptr;
  context_.reset();
}

Handle Event::NextNewHandle() const {
  Handle handle = nullptr;
  size_t size = sizeof(handle);
  const Status status = gBoot->LocateHandle(LocateSearchType::ByRegisterNotify, nullptr, registration_, &size, &handle);
  return Failed(status) ? nullptr : handle;
}
