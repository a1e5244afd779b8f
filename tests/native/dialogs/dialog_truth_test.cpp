// The diagnosis dialog's handover between its threads and the window, and
// the paste of a whole address into the four-part editors, without windows.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/AddressEditors.h"
#include "dialogs/DiagnosisHandover.h"

using namespace fendrel;

namespace {

// Each case is a script of diagnoses begun and results handed over and
// taken; the index names the generation by its order of beginning (0 the
// first begun in the case).
TEST(DiagnosisHandover, OnlyTheNewestDiagnosisHandsOverAndIsShown) {
    enum Op { Begin, Deliver, Take };
    struct Step {
        Op op;
        int diagnosis = 0;      // by order of Begin
        const char* text = "";  // Deliver: what it hands over; Take: what shows ("" = nothing)
        bool accepted = true;   // Deliver: whether it was kept
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"one diagnosis: delivered, then shown", {{Begin}, {Take, 0, ""}, {Deliver, 0, "ok", true}, {Take, 0, "ok"}}},
        {"a silent stick left running: the next appliance's router diagnosis is never written over",
         {{Begin},
          {Begin},
          {Deliver, 1, "router", true},
          {Deliver, 0, "stick", false},
          {Take, 1, "router"},
          {Take, 0, ""}}},
        {"the late one delivers first, the new one still shows nothing of it",
         {{Begin}, {Begin}, {Deliver, 0, "late", false}, {Take, 1, ""}, {Take, 0, ""}}},
        {"a retry drops what the first run delivered",
         {{Begin},
          {Deliver, 0, "first", true},
          {Begin},
          {Take, 1, ""},
          {Take, 0, ""},
          {Deliver, 1, "second", true},
          {Take, 1, "second"}}},
        {"delivered before the ready message is read, a new diagnosis begun in between: nothing shows",
         {{Begin}, {Deliver, 0, "stale", true}, {Begin}, {Take, 0, ""}}},
    };
    for (const Case& c : cases) {
        DiagnosisHandover handover;
        std::vector<unsigned> generations;
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Begin:
                    generations.push_back(handover.Begin());
                    break;
                case Deliver:
                    EXPECT_EQ(handover.Deliver(generations.at(s.diagnosis), s.text), s.accepted) << c.what;
                    break;
                case Take: {
                    const std::optional<std::string> shown = handover.Take(generations.at(s.diagnosis));
                    EXPECT_EQ(shown.value_or(""), s.text) << c.what;
                    EXPECT_EQ(handover.Current(generations.at(s.diagnosis)), s.diagnosis + 1 == int(generations.size()))
                        << c.what;
                    break;
                }
            }
        }
    }
}

// A result handed over while another thread begins diagnoses: whatever the
// interleaving, what is taken for the newest generation is never a text of
// an older one.
TEST(DiagnosisHandover, ARaceWithNewDiagnosesNeverShowsAnOlderText) {
    DiagnosisHandover handover;
    for (int round = 0; round < 200; ++round) {
        const unsigned old = handover.Begin();
        std::thread late([&] { handover.Deliver(old, "old"); });
        const unsigned fresh = handover.Begin();
        late.join();
        EXPECT_FALSE(handover.Take(fresh).has_value());
        EXPECT_FALSE(handover.Deliver(old, "old"));
        ASSERT_TRUE(handover.Deliver(fresh, "new"));
        EXPECT_EQ(handover.Take(fresh).value_or(""), "new");
    }
}

// What a paste into one part of a four-part address editor becomes.
TEST(AddressPaste, AWholeAddressSplitsIntoItsParts) {
    using K = PastedAddress;
    struct Case {
        const wchar_t* pasted;
        K::Kind kind;
        std::array<std::wstring, 4> parts;
    } cases[] = {
        {L"192.168.1.10", K::Whole, {L"192", L"168", L"1", L"10"}},
        {L"  10.0.0.1\r\n", K::Whole, {L"10", L"0", L"0", L"1"}},  // copied from a line of text
        {L"\t255.255.255.0 ", K::Whole, {L"255", L"255", L"255", L"0"}},
        {L"010.001.000.009", K::Whole, {L"010", L"001", L"000", L"009"}},
        {L"192", K::Part, {}},  // digits alone: the part pastes them itself
        {L"7\n", K::Part, {}},
        {L"256.1.1.1", K::Refused, {}},
        {L"1.2.3", K::Refused, {}},
        {L"1.2.3.4.5", K::Refused, {}},
        {L"1..3.4", K::Refused, {}},
        {L"1.2.3.", K::Refused, {}},
        {L"1.2.3.4/24", K::Refused, {}},
        {L"1 .2.3.4", K::Refused, {}},
        {L"1000.2.3.4", K::Refused, {}},
        {L"abc", K::Refused, {}},
        {L"", K::Refused, {}},
        {L"\r\n", K::Refused, {}},
    };
    for (const Case& c : cases) {
        const PastedAddress got = ReadPastedAddress(c.pasted);
        EXPECT_EQ(got.kind, c.kind) << testing::PrintToString(std::wstring(c.pasted));
        if (c.kind == K::Whole) {
            EXPECT_EQ(got.parts, c.parts) << testing::PrintToString(std::wstring(c.pasted));
        }
    }
}

}  // namespace
