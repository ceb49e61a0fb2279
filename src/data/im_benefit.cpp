// The heavy-duty I/M benefit table (see the header).
#include "data/im_benefit.hpp"

#include "data/defaults/gen_im_benefit.hpp"

namespace zanto::data {

const ImBenTable& IM_BEN_TABLE() {
    static const ImBenTable table = [] {
        ImBenTable t;
        gen::load_into(gen::IM_BEN_TABLE_DEFAULTS, t.raw());
        return t;
    }();
    return table;
}

}  // namespace zanto::data
