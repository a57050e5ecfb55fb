#pragma once
// Starts the install-attribution analytics service when the first scene starts. The game reads nothing
// back from it and handles none of its callbacks.
#include "platform/core/Component.h"

namespace ads {

class AnalyticsManager : public platform::Component {
  public:
    void Start() override;
};

}  // namespace ads
