// Shared set-up of the benchmarks that run the model: no console lines, no
// message boxes, a status page that shows nothing, the run driver's hooks.
#pragma once

#include "core/messages.hpp"
#include "engine/activity/scenario_data.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"

#include <memory>
#include <string_view>

namespace zanto::bench {

class QuietSink final : public run::StatusSink {
public:
    void state(run::RunState) override {}
    void set_text(int, std::string_view) override {}
    void show(int, bool) override {}
    void set_font(int) override {}
    void set_range(int, int, int) override {}
    void set_pos(int, int) override {}
    void set_title(std::string_view) override {}
};

inline void quiet() {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    run::SetStatusSink(std::make_shared<QuietSink>());
    run::InstallRunHooks();
    engine::Install_Scenario_Data_Access();
}

}  // namespace zanto::bench
