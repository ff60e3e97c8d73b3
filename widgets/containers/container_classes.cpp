#include "widgets/containers/container_classes.h"

const ControlClass kPageContainerClass{"CPageContainer"};
const ControlClass kOrbaSetupPageContainerClass{"COrbaSetupPageContainer"};
const ControlClass kVerticalListContainerClass{"CVerticalListContainer"};
const ControlClass kHorizontalListContainerClass{"CHorizontalListContainer"};
