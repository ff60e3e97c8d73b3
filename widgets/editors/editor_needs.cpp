#include "widgets/editors/editor_needs.h"

namespace {

EditorNeeds* gEditorNeeds = nullptr;

}  // namespace

EditorNeeds* EditorNeedsGet() { return gEditorNeeds; }

void EditorNeedsInstall(EditorNeeds* needs) { gEditorNeeds = needs; }
