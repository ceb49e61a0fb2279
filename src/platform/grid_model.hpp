// A table of numbers shown by a grid control of a dialog: the grid control of
// the desktop back end reads its cells from the model and hands each edited
// cell text to it, which accepts or refuses it.
#pragma once

#include "platform/dialog.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace zanto::platform {

class GridModel {
public:
    virtual ~GridModel() = default;
    virtual int first_row() const = 0;
    virtual int first_col() const = 0;
    virtual int rows() const = 0;
    virtual int cols() const = 0;
    virtual std::string cell(int row, int col) const = 0;
    // The user's text for a cell: false when refused (the cell keeps its value).
    virtual bool edit(int row, int col, std::string_view text) = 0;
};

// Binds a model to a grid control of a dialog (null unbinds).
void BindGridModel(const DialogRecord& rec, int control_id, std::shared_ptr<GridModel> model);
std::shared_ptr<GridModel> GridModelOf(const DialogRecord& rec, int control_id);
// Drops the models of a released dialog.
void ForgetGridModels(const DialogRecord& rec);

}  // namespace zanto::platform
