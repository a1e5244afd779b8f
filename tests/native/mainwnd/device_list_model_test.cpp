// The main window's list without a window: discoveries merged by MAC, the
// misses before a row goes, the sort orders, the filter, the context menu's
// commands and the settings of config.ini.
#include "mainwnd/DeviceListModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mainwnd/DeviceList.h"
#include "mainwnd/MainDlgRows.h"
#include "mainwnd/MainSettings.h"
#include "res/resource.h"

namespace {

using namespace fendrel;

// A reply of type `family` with the last byte of its MAC, an SN and an IP.
DeviceRecord Reply(std::uint8_t mac, const char* sn = "301900005001", const char* ip = "10.0.0.1",
                   const char* family = "ds1", const char* version = "V3.2.1") {
    DeviceRecord r;
    std::memcpy(r.data() + 7, sn, std::strlen(sn));
    std::memcpy(r.data() + 24, family, std::strlen(family));
    std::memcpy(r.data() + 28, version, std::strlen(version));
    std::memcpy(r.data() + 75, ip, std::strlen(ip));
    const std::uint8_t shown[6] = {0x02, 0x7a, 0x31, 0x00, 0x50, mac};
    std::memcpy(r.data() + 48, shown, 6);
    r[27] = 1;
    return r;
}

std::vector<DeviceRecord> Found(std::initializer_list<int> macs) {
    std::vector<DeviceRecord> found;
    for (int m : macs) found.push_back(Reply(static_cast<std::uint8_t>(m)));
    return found;
}

// The list as "mac:missed[n]" entries, n for new.
std::vector<std::string> Listed(const ListedAppliances& listed) {
    std::vector<std::string> out;
    for (const auto& a : listed) {
        out.push_back(std::to_string(a->record.shownMac()[5]) + ":" + std::to_string(a->missed) + (a->isNew ? "n" : ""));
    }
    return out;
}

constexpr int kFailed = -1;

struct MergeCase {
    const char* name;
    std::vector<std::vector<int>> discoveries;  // the MACs each one found; {kFailed}: it failed
    std::vector<bool> fresh;                    // per discovery: a LAN seen afresh
    std::vector<std::string> listed;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, DiscoveriesMergeByMacAndMissesCount) {
    const MergeCase& c = GetParam();
    ListedAppliances listed;
    for (std::size_t i = 0; i < c.discoveries.size(); ++i) {
        if (c.discoveries[i] == std::vector<int>{kFailed}) {
            MissAll(listed);
            continue;
        }
        std::vector<DeviceRecord> found;
        for (int m : c.discoveries[i]) found.push_back(Reply(static_cast<std::uint8_t>(m)));
        MergeDiscovery(listed, found, 1000 + static_cast<std::int64_t>(i), c.fresh[i]);
    }
    EXPECT_EQ(Listed(listed), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(
        MergeCase{"TheFirstDiscoveryMarksNothingNew", {{3, 1, 2}}, {true}, {"3:0", "1:0", "2:0"}},
        MergeCase{"ANewOneComesLastAndIsNewUntilTheNext", {{1, 2}, {3, 2, 1}}, {true, false}, {"1:0", "2:0", "3:0n"}},
        MergeCase{"NewOnlyUntilTheNextDiscovery", {{1}, {1, 2}, {2, 1}}, {true, false, false}, {"1:0", "2:0"}},
        MergeCase{"AMissingOneCountsItsMisses", {{1, 2}, {2}, {2}}, {true, false, false}, {"1:2", "2:0"}},
        MergeCase{"TheThirdMissRemovesIt", {{1, 2}, {2}, {2}, {2}}, {true, false, false, false}, {"2:0"}},
        MergeCase{"AnsweringAgainClearsTheMisses", {{1, 2}, {2}, {2}, {1, 2}}, {true, false, false, false},
                  {"1:0", "2:0"}},
        MergeCase{"AnotherLanDropsWhatDidNotAnswerThere", {{1, 2}, {2, 3}}, {true, true}, {"2:0", "3:0"}},
        MergeCase{"BoxesSharingAMacKeepOneRowEach", {{7, 7}, {7, 7}, {7}}, {true, false, false}, {"7:0", "7:1"}},
        // A discovery that failed (the adapter gone) is a miss for every row,
        // but the list could not ask: no row goes for it.
        MergeCase{"FailedDiscoveriesGreyEveryRowAndRemoveNone",
                  {{1, 2}, {kFailed}, {kFailed}, {kFailed}, {kFailed}},
                  {true, false, false, false, false},
                  {"1:4", "2:4"}},
        MergeCase{"AfterFailuresTheAnsweringAreBackAndTheMissingGo",
                  {{1, 2}, {kFailed}, {kFailed}, {1}},
                  {true, false, false, false},
                  {"1:0"}},
        MergeCase{"AFailureEndsNew", {{1}, {1, 2}, {kFailed}}, {true, false, false}, {"1:1", "2:1"}}),
    [](const ::testing::TestParamInfo<MergeCase>& p) { return std::string(p.param.name); });

TEST(MergeReport, NamesWhatChangedWhatCameAndWhatWent) {
    ListedAppliances listed;
    MergeDiscovery(listed, Found({1, 2, 3}), 100, true);
    // 1 answers as before, 2 with another address, 3 not at all, 4 is new.
    std::vector<DeviceRecord> found = {Reply(1), Reply(2, "301900005001", "10.0.0.9"), Reply(4)};
    MergeReport report = MergeDiscovery(listed, found, 200, false);
    ASSERT_EQ(report.changed.size(), 2u);
    EXPECT_EQ(report.changed[0]->record.shownMac()[5], 2);
    EXPECT_EQ(report.changed[1]->record.shownMac()[5], 3);  // now not answering
    EXPECT_EQ(report.changed[1]->lastSeen, 100);
    EXPECT_FALSE(report.changed[1]->Answering());
    ASSERT_EQ(report.added.size(), 1u);
    EXPECT_EQ(report.added[0]->lastSeen, 200);
    EXPECT_TRUE(report.removed.empty());
    // The order of arrival goes on from the listed ones.
    EXPECT_GT(report.added[0]->arrival, listed[2]->arrival);

    MergeDiscovery(listed, found, 300, false);
    report = MergeDiscovery(listed, found, 400, false);
    ASSERT_EQ(report.removed.size(), 1u);
    EXPECT_EQ(listed.size(), 3u);
    // Nothing new: the new one stands as any other now.
    report = MergeDiscovery(listed, found, 500, false);
    EXPECT_TRUE(report.changed.empty() && report.added.empty() && report.removed.empty());
}

TEST(MergeReport, AFailureNamesTheRowsWhoseStandingChangedAndAWrittenIdentityReplacesItsRow) {
    ListedAppliances listed;
    MergeDiscovery(listed, Found({1, 2}), 100, true);
    MergeDiscovery(listed, Found({1}), 200, false);  // 2 misses once
    MergeReport report = MissAll(listed);
    ASSERT_EQ(report.changed.size(), 1u);  // 2 was grey already
    EXPECT_EQ(report.changed[0]->record.shownMac()[5], 1);
    EXPECT_TRUE(report.removed.empty() && report.added.empty());
    EXPECT_TRUE(MissAll(listed).changed.empty()) << "a second failure changes no row";
    EXPECT_EQ(listed[0]->lastSeen, 200) << "the last answer stays what it was";

    // Provisioned: box 1 answers at a new MAC now; its row follows at once.
    const DeviceRecord written = Reply(9, "100000000001");
    ListedAppliance* row = ReplaceRecord(listed, Reply(1).shownMac(), written);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, listed[0].get());
    EXPECT_EQ(row->record.sn(), "100000000001");
    EXPECT_EQ(ReplaceRecord(listed, Reply(1).shownMac(), written), nullptr) << "no row shows the old MAC now";
    // The next discovery finds it at the new MAC: the same row, answering.
    MergeDiscovery(listed, {written, Reply(2)}, 300, false);
    EXPECT_EQ(Listed(listed), (std::vector<std::string>{"9:0", "2:0"}));
}

// --- sort orders ---

ListedAppliance Row(std::uint8_t mac, const char* sn, const char* ip, std::uint64_t arrival, int missed = 0,
                    std::uint8_t state = 1) {
    ListedAppliance a;
    a.record = Reply(mac, sn, ip);
    a.record[27] = state;
    a.arrival = arrival;
    a.missed = missed;
    return a;
}

std::vector<int> Sorted(std::vector<ListedAppliance> rows, SortKey key, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const ListedAppliance& a, const ListedAppliance& b) {
        return ListedBefore(a, b, key, ascending);
    });
    std::vector<int> macs;
    for (const ListedAppliance& a : rows) macs.push_back(a.record.shownMac()[5]);
    return macs;
}

TEST(ListOrder, ByEveryKeyBothWaysWithBlanksLast) {
    const std::vector<ListedAppliance> rows = {
        Row(5, "301900001234", "10.0.0.10", 0),
        Row(2, "no sn", "10.0.0.9", 1),
        Row(9, "301900009999", "", 2),          // no address shown
        Row(1, "401900001234", "192.168.1.2", 3),  // the same last four as the first
        Row(7, "301900000001", "10.0.0.100", 4, 1),  // not answering
        Row(3, "301900000002", "10.0.0.2", 5, 0, 0),  // offline
    };
    const struct {
        SortKey key;
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {SortKey::None, true, {5, 2, 9, 1, 7, 3}},
        {SortKey::Ip, true, {3, 2, 5, 7, 1, 9}},   // 10.0.0.9 before 10.0.0.10
        {SortKey::Ip, false, {1, 7, 5, 2, 3, 9}},  // no address last either way
        {SortKey::Sn, true, {7, 3, 5, 1, 9, 2}},   // by the shown four, then the whole SN; none last
        {SortKey::Sn, false, {9, 1, 5, 3, 7, 2}},
        {SortKey::Mac, true, {1, 2, 3, 5, 7, 9}},
        {SortKey::Mac, false, {9, 7, 5, 3, 2, 1}},
        {SortKey::State, true, {5, 2, 9, 1, 3, 7}},  // online, then offline, then not answering
        {SortKey::Type, true, {5, 2, 9, 1, 7, 3}},   // all one type: the order of arrival
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sorted(rows, c.key, c.ascending), c.order)
            << "key " << static_cast<int>(c.key) << (c.ascending ? " up" : " down");
    }
}

// --- the filter ---

TEST(ListFilter, TypeSnIpMacAndVersionMatchAnyCase) {
    ListedAppliance stick;
    stick.record = Reply(0x0a, "301900005010", "10.0.0.10", "ds1", "V3.2.1-Beta");
    ListedAppliance router;
    router.record = Reply(0x1b, "501900005001", "10.0.0.40", "rtz", "V2.1#TR-600#x");
    const struct {
        const char* typed;
        bool stick, router;
    } cases[] = {
        {"", true, true},
        {"   ", true, true},
        {"nodrel", true, false},           // type, any case
        {" TOLVANE(tr-600) ", false, true},  // trimmed
        {"301900005010", true, false},     // the whole SN as stored: the row shows only ****5010
        {"019000050", true, true},
        {"10.0.0.1", true, false},         // the IP ("10.0.0.10"), and no MAC match of its digits
        {"10.0.0.4", false, true},
        {"00-50-0A", true, false},         // a MAC fragment with dashes, any case
        {"00:50:1b", false, true},         // with colons
        {"7a31", true, true},              // without separators, across the pairs
        {"31-00-50-0", true, false},
        {"beta", true, false},             // the version
        {"#x", false, true},
        {"nothing", false, false},
    };
    for (const auto& c : cases) {
        const ApplianceFilter filter(c.typed);
        EXPECT_EQ(filter.Matches(stick), c.stick) << '"' << c.typed << '"';
        EXPECT_EQ(filter.Matches(router), c.router) << '"' << c.typed << '"';
    }
}

// --- several adapters ---

// Three adapters' discoveries merged by the duplicate rule (an SN twice is
// one appliance that names both adapters, in adapter order; no SN is never a
// duplicate); the list keeps each appliance's adapters, a change of them
// refills its row, and an adapter that went away leaves its rows unanswered
// with its address as the reason, the others answering.
TEST(Adapters, MergedByTheDuplicateRuleAndAGoneAdapterNamedOnItsRowsOnly) {
    std::vector<FoundAppliance> found;
    mergeAdapterReplies(found, {Reply(1, "301900000001"), Reply(2, "no sn")}, "10.77.0.1");
    mergeAdapterReplies(found, {Reply(3, "301900000003"), Reply(2, "no sn"), Reply(4, "301900000004")}, "10.78.0.1");
    mergeAdapterReplies(found, {Reply(4, "301900000004"), Reply(5, "301900000005")}, "10.79.0.1");
    using Adapters = std::vector<std::string>;
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].adapters, (Adapters{"10.77.0.1"}));
    EXPECT_EQ(found[2].adapters, (Adapters{"10.78.0.1"}));
    EXPECT_EQ(found[3].adapters, (Adapters{"10.78.0.1"})) << "a second box without SN is another box";
    EXPECT_EQ(found[4].adapters, (Adapters{"10.78.0.1", "10.79.0.1"}));
    EXPECT_EQ(found[5].adapters, (Adapters{"10.79.0.1"}));

    ListedAppliances listed;
    MergeDiscovery(listed, found, 100, true);
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[4]->adapters, (Adapters{"10.78.0.1", "10.79.0.1"}));

    // The third adapter gone: only its own appliance misses; the one it
    // shared with the second answers there, now naming the second only.
    std::vector<FoundAppliance> again;
    mergeAdapterReplies(again, {Reply(1, "301900000001"), Reply(2, "no sn")}, "10.77.0.1");
    mergeAdapterReplies(again, {Reply(3, "301900000003"), Reply(2, "no sn"), Reply(4, "301900000004")}, "10.78.0.1");
    const MergeReport report = MergeDiscovery(listed, again, 110, false, {"10.79.0.1"});
    EXPECT_EQ(Listed(listed), (std::vector<std::string>{"1:0", "2:0", "3:0", "2:0", "4:0", "5:1"}));
    EXPECT_EQ(listed[4]->adapters, (Adapters{"10.78.0.1"}));
    EXPECT_EQ(listed[4]->goneAdapter, "");
    EXPECT_EQ(listed[5]->goneAdapter, "10.79.0.1");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(listed[i]->goneAdapter, "") << i;
    EXPECT_EQ(report.changed, (std::vector<ListedAppliance*>{listed[4].get(), listed[5].get()}));
    // By the aging rule: the third miss removes it.
    MergeDiscovery(listed, again, 120, false, {"10.79.0.1"});
    MergeDiscovery(listed, again, 130, false, {"10.79.0.1"});
    EXPECT_EQ(listed.size(), 5u);
    // The adapter back: the reason goes, whether its appliance answers there
    // again or stays silent (no longer the adapter's doing).
    for (const bool answers : {true, false}) {
        ListedAppliances back;
        MergeDiscovery(back, found, 100, true);
        MergeDiscovery(back, again, 110, false, {"10.79.0.1"});
        EXPECT_EQ(back[5]->goneAdapter, "10.79.0.1");
        MergeDiscovery(back, answers ? found : again, 120, false);
        EXPECT_EQ(back[5]->goneAdapter, "") << answers;
        EXPECT_EQ(back[5]->Answering(), answers);
    }
}

TEST(Adapters, SortedByNameThenAddressAndFilteredByEither) {
    std::vector<ListedAppliance> rows;
    const struct {
        int mac;
        const char* address;
        const char* name;
    } listed[] = {{1, "10.79.0.1", "eth2"}, {2, "10.78.0.1", "eth1"}, {3, "", ""}, {4, "10.77.0.1", "eth1"}};
    for (const auto& l : listed) {
        ListedAppliance a = Row(l.mac, "301900001234", "10.0.0.1", rows.size());
        if (*l.address != 0) a.adapters = {l.address};
        a.adapterNames = l.name;
        rows.push_back(a);
    }
    EXPECT_EQ(Sorted(rows, SortKey::Adapter, true), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(Sorted(rows, SortKey::Adapter, false), (std::vector<int>{1, 2, 4, 3})) << "none last either way";
    EXPECT_EQ(SortKeyOfColumn(L"col_adapter"), SortKey::Adapter);
    const struct {
        const char* typed;
        std::vector<bool> matches;
    } cases[] = {{"ETH1", {false, true, false, true}}, {"10.79.0", {true, false, false, false}}};
    for (const auto& c : cases) {
        const ApplianceFilter filter(c.typed);
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(filter.Matches(rows[i]), c.matches[i]) << c.typed << i;
    }
}

// --- the context menu and the settings ---

TEST(ContextMenu, OneRowGetsItsActionsAndSeveralRowsTheBatchTheCopiesAndTheExport) {
    const std::vector<int> copies = {ID_MENU_COPY_IP, ID_MENU_COPY_MAC, ID_MENU_COPY_ROWS, ID_MENU_EXPORT};
    const auto with = [&](std::vector<int> first) {
        first.insert(first.end(), copies.begin(), copies.end());
        return first;
    };
    EXPECT_TRUE(ContextMenuCommands({}).empty());
    EXPECT_EQ(ContextMenuCommands({Reply(1, "x", "1.2.3.4", "rtz")}),
              with({ID_MENU_DIAGNOSIS, ID_MENU_SETTING, ID_MENU_MANAGER}));
    // A KVM HDMI box reaches its settings dialog (its WiFi page) from here.
    EXPECT_EQ(ContextMenuCommands({Reply(1, "x", "1.2.3.4", "ka2")}), with({ID_MENU_SETTING}));
    // Several rows: what works on any number, then their network settings at once.
    std::vector<int> several = copies;
    several.push_back(ID_MENU_BATCH);
    EXPECT_EQ(ContextMenuCommands({Reply(1, "x", "1.2.3.4", "ds1"), Reply(2, "x", "1.2.3.4", "rtz")}), several);
}

TEST(MainSettings, AutoRefreshAndFullSnFromConfigIni) {
    const struct {
        const char* ini;
        int seconds;
        bool fullSn;
    } cases[] = {
        {"", 0, false},
        {"[LOGGER]\nMASK=1\n", 0, false},
        {"[MAIN]\nAUTO_REFRESH_SECONDS=30\nEXPORT_FULL_SN=1\n", 30, true},
        {"[main]\nauto_refresh_seconds=0x3C\n", 60, false},
        {"[MAIN]\nAUTO_REFRESH_SECONDS=4\n", 0, false},  // below the least: the default
        {"[MAIN]\nAUTO_REFRESH_SECONDS=5\n", 5, false},
        {"[MAIN]\nAUTO_REFRESH_SECONDS=3601\nEXPORT_FULL_SN=yes\n", 0, false},
        {"[MAIN]\nAUTO_REFRESH_SECONDS=10s\nEXPORT_FULL_SN=2\n", 0, false},
    };
    for (const auto& c : cases) {
        const MainSettings s = ReadMainSettings(c.ini);
        EXPECT_EQ(s.autoRefreshSeconds, c.seconds) << c.ini;
        EXPECT_EQ(s.exportFullSn, c.fullSn) << c.ini;
    }
}

}  // namespace
