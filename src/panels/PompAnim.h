#pragma once
// Makes its object throb for as long as it exists, to draw the eye to a prompt or the button that
// matters. It pulses on the run's time, so it holds still while the run is frozen, and not at all with
// reduced motion (switched at any time).
#include "options/Accessibility.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace panels {

class PompAnim : public platform::Component {
  public:
    void Start() override;
    void Update() override;

  private:
    void Follow();
    options::SettingsWatch _settings;
    platform::Vector3 _restScale{1, 1, 1};
    bool _started = false, _pulsing = false;
};

}  // namespace panels
