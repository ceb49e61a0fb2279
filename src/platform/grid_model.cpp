// Grid models bound to dialog controls.
#include "platform/grid_model.hpp"

#include <map>
#include <utility>

namespace zanto::platform {

namespace {
// Maps a dialog record's address plus a control id to a shared grid model, in one table that
// binding, lookup and cleanup share. A record's entries must go before its address is reused, or a
// new dialog would find them.
std::map<std::pair<const DialogRecord*, int>, std::shared_ptr<GridModel>>& models() {
    static std::map<std::pair<const DialogRecord*, int>, std::shared_ptr<GridModel>> m;
    return m;
}
}  // namespace

void BindGridModel(const DialogRecord& rec, int control_id, std::shared_ptr<GridModel> model) {
    if (model) models()[{&rec, control_id}] = std::move(model);
    else models().erase({&rec, control_id});
    // Without a window there is nothing to refresh, so the binding just waits in the table.
    if (rec.window()) dialog_backend().sync(const_cast<DialogRecord&>(rec), control_id);
}

std::shared_ptr<GridModel> GridModelOf(const DialogRecord& rec, int control_id) {
    auto it = models().find({&rec, control_id});
    return it == models().end() ? nullptr : it->second;
}

void ForgetGridModels(const DialogRecord& rec) {
    auto& m = models();
    for (auto it = m.begin(); it != m.end();) {
        if (it->first.first == &rec) it = m.erase(it);
        else ++it;
    }
}

}  // namespace zanto::platform
