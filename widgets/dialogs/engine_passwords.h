// The password dialog's questions answered by the setup engine: the question's width and limits from its IFR, the
// stored value in the variable cache, the setup passwords' encoding, the disks' security layer and the owning
// driver's callback.
#pragma once

#include "engine/setup_engine.h"
#include "gui/tree/setup_tree.h"
#include "widgets/dialogs/password_dialog.h"

class EnginePasswords final : public PasswordNeeds {
 public:
  EnginePasswords(SetupEngine& engine, SetupTree& tree) : engine_(engine), tree_(tree) {}

  uint16_t ValueWidth(const Control& question) override;
  uint16_t MinimumLength(const Control& question) override;
  uint16_t MaximumLength(const Control& question) override;
  Status ReadStored(const Control& question, MutableBytes out) override;
  Status WriteStored(const Control& question, Bytes value) override;
  bool CaseInsensitive(const Control& question) override;
  bool StoresEncoded(const Control& question) override;
  Result<std::vector<uint8_t>> Encode(Bytes password) override;
  bool IsDiskQuestion(const Control& question) override;
  bool DiskCheck(const Control& question, StringView password, bool final) override;
  Status DiskTake(const Control& question, StringView password) override;
  void DiskPageRefresh() override;
  void BackupValues(const Control& question, Bytes newValue) override;
  void ValueUpdate(const Control& question) override;
  void RefreshWorkPage() override;

 private:
  SetupEngine& engine_;
  SetupTree& tree_;
};
