// The heavy-duty I/M benefit table (see the header).
#include "data/im_benefit.hpp"

#include "data/defaults/gen_table.hpp"

namespace zanto::data {

namespace gen {
// Made by tools/datagen, module im_benefit (gen_im_benefit.cpp).
extern const GenTable<float> IM_BEN_TABLE_DEFAULTS;
}  // namespace gen

const ImBenTable& IM_BEN_TABLE() {
    static const ImBenTable table = [] {
        ImBenTable t;
        gen::load_into(gen::IM_BEN_TABLE_DEFAULTS, t.raw());
        return t;
    }();
    return table;
}

}  // namespace zanto::data
