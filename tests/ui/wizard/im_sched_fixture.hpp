// The I/M schedule editors on the headless window side: a set's programme
// table and the areas' default schedules made by the test, and helpers to
// read the dialogs' lists and buttons.
#pragma once

#include "wizard_fixture.hpp"

#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "ui/wizard/im_programs.hpp"
#include "ui/wizard/im_schedules.hpp"

#include <string>
#include <vector>

namespace zanto::test {

class IMSchedFixture : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        scenario::IMSetDefaults();
        saved_programs_ = scenario::IMProgTable();
        saved_areas_ = scenario::IMAreaData();
        ui::wizard::IMResetDialogCounts();
        ui::wizard::IMSchedEdit() = {};
    }
    void TearDown() override {
        scenario::IMProgTable() = saved_programs_;
        scenario::IMAreaData() = saved_areas_;
        ui::wizard::IMSchedEdit() = {};
        WizardFixture::TearDown();
    }

    // A programme that passes the programme check.
    static scenario::IMProgram Prog(int key, std::string description, int year, int month, int frequency = 1) {
        scenario::IMProgram p;
        p.key = key;
        p.description = std::move(description);
        p.start_year = year;
        p.start_month = month;
        p.subprogram_count = 1;
        p.subprog(1).frequency = frequency;
        return p;
    }
    // The set's own programme table with these programmes.
    static void SetPrograms(const std::vector<scenario::IMProgram>& progs) {
        scenario::IMProgramTable t;
        t.count = static_cast<int>(progs.size());
        for (std::size_t i = 0; i < progs.size(); ++i) t.slot(static_cast<int>(i + 1)) = progs[i];
        scenario::IMProgTable() = t;
    }
    // The default schedule of a sub-area.
    static void SetDefault(int sub_area, const std::vector<scenario::IMSchedItem>& items) {
        scenario::IMAreaDefault& d = scenario::IMAreaData().area(sub_area);
        d = {};
        d.item_count = static_cast<int>(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) d.item(static_cast<int>(i + 1)) = items[i];
    }
    // The edited scenario: the territory's county, By-Area (one sub-area).
    static scenario::ScenRec& Territory() {
        scenario::ScenRec& s = scenario::EditScen();
        scenario::InitScenRec(s);
        s.area_method = scenario::kAreaMethodByArea;
        s.area_type = scenario::kAreaTypeCounty;
        s.area_number = 38;
        return s;
    }
    static int TerritorySubArea() {
        scenario::Area_LoopList_Scen(Territory());
        return scenario::AreaLoopList().at(1);
    }

    static std::vector<std::string> Lines(const platform::DialogRecord& rec, int id) {
        std::vector<std::string> v;
        for (const auto& e : rec.control(id)->entries) v.push_back(e.text);
        return v;
    }
    static bool On(const platform::DialogRecord& rec, int id) { return rec.control(id)->enabled; }
    static bool Shown(const platform::DialogRecord& rec, int id) { return rec.control(id)->visible; }
    // Apply, Cancel, Done enabled.
    static std::vector<bool> Buttons(const platform::DialogRecord& rec) {
        return {On(rec, ui::wizard::kIMApply), On(rec, ui::wizard::kIMCancel), On(rec, ui::wizard::kIMDone)};
    }
    static int Sel(const platform::DialogRecord& rec, int id) { return rec.control(id)->selected; }
    static std::string SelText(const platform::DialogRecord& rec, int id) {
        const auto* c = rec.control(id);
        return c->selected > 0 ? c->entries[static_cast<std::size_t>(c->selected - 1)].text : std::string();
    }

private:
    scenario::IMProgramTable saved_programs_;
    scenario::IMAreaDataTable saved_areas_;
};

}  // namespace zanto::test
