// The board driver's publication of its main form set: the stores that a new machine lacks are written with the
// forms' defaults, the form package joins the nine string packages that the image carries, and a Config Access
// protocol answers for the platform's Setup variable and the store of live readings and hears the callbacks of the
// fan and lighting questions, and runs the fan tuning when it is asked for.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "board/forms/main_form_set.h"
#include "board/monitor/board_sensors.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"

namespace board_forms {

// The stores of the form set that the board writes on a new machine, with the forms' standard values.
Status BoardStoresSeed();

// Measures the lowest duty at which each fan turns and keeps it, in percent, as the fans' calibration.
Status FanTuningRun();

// The live readings as the store holds them.
std::array<uint16_t, reading::Count> ReadingsOf(BoardSensors& sensors);

class BoardForms {
 public:
  // `strings` is the package list that holds the nine string packages.
  static Result<std::unique_ptr<BoardForms>> Start(Bytes strings, BoardSensors& sensors);
  explicit BoardForms(BoardSensors& sensors) : sensors_(sensors) {}
  BoardForms(const BoardForms&) = delete;
  ~BoardForms();

  HiiHandle hii() const { return hii_; }

 private:
  struct Access : HiiConfigAccessProtocol {
    BoardForms* owner;
  };
  static BoardForms& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }
  static Status EFIAPI ExtractConfig(const HiiConfigAccessProtocol* self, const char16_t* request,
                                     const char16_t** progress, char16_t** results);
  static Status EFIAPI RouteConfig(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                   const char16_t** progress);
  static Status EFIAPI Callback(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question,
                                IfrType type, IfrTypeValue* value, BrowserActionRequest* request);

  void ProcessorNameSet();
  // The Main page's firmware version and date are those of the image in the flash chip, which an update changes;
  // the chip's disk may arrive after the forms, so a Block I/O arrival tries again until it has been read.
  bool FirmwareVersionSet();
  void SetInEveryLanguage(StringId id, const String& text);

  BoardSensors& sensors_;
  HiiConfigRoutingProtocol* routing_ = nullptr;
  HiiDatabaseProtocol* database_ = nullptr;
  Access access_{};
  OwnedDevicePath path_;
  Handle handle_ = nullptr;
  std::vector<uint8_t> list_;
  HiiHandle hii_ = nullptr;
  Event chipWatch_;
  bool firmwareShown_ = false;
};

}  // namespace board_forms
