// Batch network settings without a wire: the plan's addresses and refusals,
// and the run's steps and outcomes fed with typed results.
#include "device/ops/NetworkBatch.h"

#include "device/HostProbe.h"
#include "device/ops/Operations.h"
#include "runtime/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// The last MAC byte is n, so appliance(1) is 02-7a-31-00-88-01. PlanBatch's repeat check and Lan's
// lookup of the addressed box both tell appliances apart by it. Numbers used together must stay
// distinct within one byte, because the cast drops anything above 255.
DeviceRecord appliance(int n, const char* ip = "192.168.1.88") {
    DeviceRecord r;
    const std::uint8_t mac[kMacSize] = {0x02, 0x7a, 0x31, 0x00, 0x88, static_cast<std::uint8_t>(n)};
    std::memcpy(r.data() + record_field::Mac, mac, kMacSize);
    std::memcpy(r.data() + record_field::ShownMac, mac, kMacSize);
    // Copies the characters without a terminator, as do the copies below. Writing a shorter text
    // over one of these fields later leaves the tail of the old one behind, which is why moved()
    // clears fields first.
    std::memcpy(r.data() + record_field::Ip, ip, std::strlen(ip));
    // A discovery lists each SN once: each its own.
    const std::string sn = "20260000" + std::to_string(1000 + n);
    // The number is added to 1000 to keep the SN at twelve digits: n = 1 gives 202600001001 and n
    // = 50 gives 202600001050.
    std::memcpy(r.data() + record_field::Sn, sn.data(), sn.size());
    std::memcpy(r.data() + record_field::Mask, "255.255.255.0", 13);
    std::memcpy(r.data() + record_field::Gateway, "192.168.1.1", 11);
    std::memcpy(r.data() + record_field::Dns, "192.168.1.1", 11);
    return r;
}

ops::BatchInput range(const char* start, const char* mask = "255.255.255.0", const char* gateway = "10.0.0.1",
                      const char* dns = "10.0.0.1") {
    return ops::BatchInput{false, start, mask, gateway, dns};
}

// A refused entry as "!" and its conflict's number.
std::string refused(ops::BatchConflict c) {
    std::string text(1, '!');
    text.append(std::to_string(static_cast<int>(c)));
    return text;
}

// The plan's addresses, refused entries as above.
std::vector<std::string> plannedOf(const ops::BatchPlan& plan) {
    // The order is that of the plan's entries, so a refused entry keeps its position and the
    // expected lists show which appliance it belongs to.
    std::vector<std::string> out;
    for (const ops::BatchEntry& e : plan.entries)
        out.push_back(e.conflict == ops::BatchConflict::None ? e.address : refused(e.conflict));
    return out;
}

TEST(BatchPlan, AddressesAndRefusals) {
    using C = ops::BatchConflict;
    const auto no = refused;
    const std::vector<DeviceRecord> three{appliance(1), appliance(2), appliance(3)};
    const std::vector<DeviceRecord> lanWithOther{appliance(1), appliance(2), appliance(3), appliance(9, "10.0.0.51")};
    struct Case {
        const char* name;
        std::vector<DeviceRecord> lan;
        ops::BatchInput input;
        // In the braces below come this PC's addresses, the reason they could not be listed, and
        // then the probe's result: answering addresses, unprobed addresses and its failure. Empty
        // braces stand for checks that found nothing against the plan.
        ops::BatchChecks checks;
        std::string refusal;  // of the whole plan
        std::vector<std::string> planned;
    } cases[] = {
        {"the next address for each", three, range("10.0.0.50"), {}, "", {"10.0.0.50", "10.0.0.51", "10.0.0.52"}},
        {"across an octet",
         three,
         range("10.0.0.254", "255.255.0.0"),
         {},
         "",
         {"10.0.0.254", "10.0.0.255", "10.0.1.0"}},
        {"up to the subnet's broadcast",
         three,
         range("10.0.0.253"),
         {},
         "",
         {"10.0.0.253", "10.0.0.254", no(C::OutsideSubnet)}},
        {"the network's own address",
         three,
         range("10.0.0.0"),
         {},
         "",
         {no(C::OutsideSubnet), no(C::Gateway), "10.0.0.2"}},
        {"the top of the address space",
         three,
         range("255.255.255.253", "255.255.255.0", "255.255.255.1", "255.255.255.1"),
         {},
         "",
         {"255.255.255.253", "255.255.255.254", no(C::OutsideSubnet)}},
        {"the gateway",
         three,
         range("10.0.0.50", "255.255.255.0", "10.0.0.51"),
         {},
         "",
         {"10.0.0.50", no(C::Gateway), "10.0.0.52"}},
        {"the DNS server",
         three,
         range("10.0.0.50", "255.255.255.0", "10.0.0.1", "10.0.0.52"),
         {},
         "",
         {"10.0.0.50", "10.0.0.51", no(C::Dns)}},
        {"an appliance listed there",
         lanWithOther,
         range("10.0.0.50"),
         {},
         "",
         {"10.0.0.50", no(C::Appliance), "10.0.0.52"}},
        {"a host answering there",
         three,
         range("10.0.0.50"),
         {{}, {}, {{"10.0.0.52"}}},
         "",
         {"10.0.0.50", "10.0.0.51", no(C::Host)}},
        {"this PC's own address, of any adapter",
         three,
         range("10.0.0.50"),
         {{"10.77.0.1", "10.0.0.51"}},
         "",
         {"10.0.0.50", no(C::Local), "10.0.0.52"}},
        {"this PC's addresses not listed",
         three,
         range("10.0.0.50"),
         {{}, "no list"},
         "",
         {no(C::Unchecked), no(C::Unchecked), no(C::Unchecked)}},
        {"an address the host check could not ask",
         three,
         range("10.0.0.50"),
         {{}, {}, {{"10.0.0.50"}, {"10.0.0.51"}, "socket: Too many open files"}},
         "",
         {no(C::Host), no(C::Unchecked), "10.0.0.52"}},
        {"a bad start", three, range("10.0.0.256"), {}, texts::tr(ops::kAddressProblems[0]), {}},
        {"a mask with a hole", three, range("10.0.0.50", "255.0.255.0"), {}, texts::tr(ops::kAddressProblems[1]), {}},
        {"a mask without room for hosts",
         three,
         range("10.0.0.50", "255.255.255.254"),
         {},
         texts::tr(ops::kAddressProblems[1]),
         {}},
        {"a gateway outside the subnet",
         three,
         range("10.0.0.50", "255.255.255.0", "10.0.1.1"),
         {},
         "the gateway 10.0.1.1 is not in the subnet 10.0.0.0/24",
         {}},
        {"a bad DNS",
         three,
         range("10.0.0.50", "255.255.255.0", "10.0.0.1", "dns"),
         {},
         texts::tr(ops::kAddressProblems[3]),
         {}},
    };
    for (const Case& c : cases) {
        const ops::BatchPlan plan = ops::PlanBatch(three, c.lan, c.input, c.checks);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(plannedOf(plan), c.planned) << c.name;
        // The expected ok() is derived from the other two expectations. The refusal has to be
        // tested separately, because a refused plan has no entries and none_of is true for an
        // empty list.
        const bool clean = c.refusal.empty() && std::none_of(c.planned.begin(), c.planned.end(),
                                                             [](const std::string& p) { return p.starts_with("!"); });
        EXPECT_EQ(plan.ok(), clean) << c.name;
    }
}

TEST(BatchPlan, SelectionAndDhcp) {
    // The appliance itself at its planned address is no collision, and is left unchanged.
    DeviceRecord placed = appliance(1, "10.0.0.50");
    std::memcpy(placed.data() + record_field::Gateway, "10.0.0.1", 9);
    std::memcpy(placed.data() + record_field::Dns, "10.0.0.1\0\0\0", 11);
    const ops::BatchPlan same = ops::PlanBatch({placed}, {placed}, range("10.0.0.50"));
    EXPECT_TRUE(same.ok());
    // Choosing no appliance is not an empty success: such a plan must not be ok.
    EXPECT_FALSE(ops::PlanBatch({}, {}, range("10.0.0.50")).ok());
    EXPECT_EQ(ops::PlanBatch({appliance(1), appliance(1)}, {}, range("10.0.0.50")).refusal,
              "the appliance 02-7a-31-00-88-01 is chosen twice");
    // DHCP: no addresses to check or probe.
    const ops::BatchPlan dhcp = ops::PlanBatch({appliance(1), appliance(2)}, {}, ops::BatchInput{true, "", "", "", ""});
    EXPECT_TRUE(dhcp.ok());
    EXPECT_TRUE(ops::AddressesToProbe(dhcp).empty());
    // Only the addresses no other refusal took are probed.
    const ops::BatchPlan withGateway = ops::PlanBatch({appliance(1), appliance(2)}, {}, range("10.0.0.1"));
    EXPECT_EQ(ops::AddressesToProbe(withGateway), (std::vector<std::string>{"10.0.0.2"}));
}

// Appliances answer ARP at their own addresses: an address a target holds now
// is neither probed nor refused as another host's, so a batch that changes
// only the gateway, or the rerun of a half-done one, passes.
TEST(BatchPlan, AnAppliancesOwnAddressIsNoOtherHost) {
    const std::vector<DeviceRecord> placed{appliance(1, "10.0.0.50"), appliance(2, "10.0.0.51"),
                                           appliance(3, "192.168.1.88")};
    const ops::BatchInput input = range("10.0.0.50", "255.255.255.0", "10.0.0.254", "10.0.0.1");
    const ops::BatchPlan before = ops::PlanBatch(placed, placed, input);
    EXPECT_EQ(ops::AddressesToProbe(before), (std::vector<std::string>{"10.0.0.52"}));
    // Every planned address answers: only the third's is another host's.
    ops::BatchChecks checks;
    checks.probe.answering = {"10.0.0.50", "10.0.0.51", "10.0.0.52"};
    EXPECT_EQ(plannedOf(ops::PlanBatch(placed, placed, input, checks)),
              (std::vector<std::string>{"10.0.0.50", "10.0.0.51", refused(ops::BatchConflict::Host)}));
    // Without the third appliance both planned addresses are held by their own targets. The plan
    // must pass although the checks still report both as answering.
    const std::vector<DeviceRecord> gatewayOnly(placed.begin(), placed.begin() + 2);
    const ops::BatchPlan plan = ops::PlanBatch(gatewayOnly, gatewayOnly, input, checks);
    EXPECT_TRUE(plan.ok());
    EXPECT_TRUE(ops::AddressesToProbe(plan).empty());
    // Another appliance's present address still collides.
    EXPECT_EQ(plannedOf(ops::PlanBatch({placed[1]}, placed, input, checks)),
              (std::vector<std::string>{refused(ops::BatchConflict::Appliance)}));
}

// A probe that could not ask refuses the plan with its reason, whatever part
// failed; it never reads as free.
TEST(BatchPlan, AProbeThatCouldNotRunRefuses) {
    const std::vector<std::string> asked{"10.0.0.50", "10.0.0.51", "10.0.0.52"};
    const std::string header = "IP address       HW type     Flags       HW address            Mask     Device\n";
    const std::string table = header + "10.0.0.50        0x1         0x2         7a:11:22:33:44:55     *        fh1\n";
    const std::string host = refused(ops::BatchConflict::Host), unchecked = refused(ops::BatchConflict::Unchecked);
    struct Case {
        const char* name;
        std::string failingSend;           // the address whose datagram is not sent
        std::optional<std::string> table;  // nothing: the table cannot be read
        std::vector<std::string> answering, unprobed;
        std::string failure;
        std::vector<std::string> planned;
    } cases[] = {
        {"every address asked", "", table, {"10.0.0.50"}, {}, "", {host, "10.0.0.51", "10.0.0.52"}},
        {"no socket for one",
         "10.0.0.51",
         table,
         {"10.0.0.50"},
         {"10.0.0.51"},
         "socket: Too many open files",
         {host, unchecked, "10.0.0.52"}},
        {"the table unreadable",
         "",
         std::nullopt,
         {},
         asked,
         "cannot read the table",
         {unchecked, unchecked, unchecked}},
        {"the table not a table", "", "garbage\n", {}, asked, "not a table", {unchecked, unchecked, unchecked}},
    };
    const std::vector<DeviceRecord> three{appliance(1), appliance(2), appliance(3)};
    const ops::BatchInput input = range("10.0.0.50");
    for (const Case& c : cases) {
        // Stands in for the system's neighbour table through its two callbacks: one sends a
        // datagram to an address, the other reads back which addresses resolved.
        // ProbeByNeighbourTable's own logic still runs.
        fendrel::NeighbourTable fake;
        std::vector<std::string> sent;
        // The returned text is the failure reason, and an empty one means that the datagram went
        // out. Each call is recorded so that the order and number of sends can be checked.
        fake.send = [&](const std::string& address) {
            sent.push_back(address);
            return address == c.failingSend ? "socket: Too many open files" : std::string();
        };
        fake.resolved = [&](std::string& why) -> std::optional<std::vector<std::string>> {
            if (!c.table) {
                why = "cannot read the table";
                return std::nullopt;
            }
            // The real parser reads the table, so the "garbage" case tests its refusal too: it
            // returns nothing, and the probe must then treat all three addresses as unasked.
            auto resolved = fendrel::ResolvedInArpTable(*c.table);
            if (!resolved) why = "not a table";
            return resolved;
        };
        ops::BatchChecks checks;
        checks.probe = fendrel::ProbeByNeighbourTable(asked, 0, fake);
        EXPECT_EQ(sent, asked) << c.name;
        EXPECT_EQ(checks.probe.answering, c.answering) << c.name;
        EXPECT_EQ(checks.probe.unprobed, c.unprobed) << c.name;
        EXPECT_EQ(checks.probe.failure, c.failure) << c.name;
        const ops::BatchPlan plan = ops::PlanBatch(three, three, input, checks);
        EXPECT_EQ(plannedOf(plan), c.planned) << c.name;
        EXPECT_FALSE(plan.ok()) << c.name;
        // Every address asked, one answering: refused as the host's, not for the check.
        EXPECT_EQ(plan.checkFailure, c.failure) << c.name;
        if (!c.unprobed.empty()) {
            EXPECT_EQ(plan.entries[1].refusal, "not checked: " + c.failure) << c.name;
            EXPECT_FALSE(ops::CBatchRun(plan, input).Next()) << c.name;
        }
    }
}

// ---- the run ---------------------------------------------------------------------

ExchangeResult outcome(ExchangeOutcome o, std::uint8_t status = 0) {
    ExchangeResult r;
    r.outcome = o;
    // Only these two outcomes mean that a datagram came back, so only they carry one. It is a
    // whole datagram with the status byte at the payload's start; the others leave the result
    // without replies.
    if (o == ExchangeOutcome::Answered || o == ExchangeOutcome::Refused) {
        std::uint8_t reply[kDatagramSize] = {};
        reply[kPayloadOffset] = status;
        r.addReply(reply, kDatagramSize);
    }
    // StopsBeforeTheNextWrite expects this exact text as the row's reason, which shows that the
    // run passes the failure on unchanged.
    if (o == ExchangeOutcome::SendFailed) r.failure = "UDP port 6063 on 10.77.0.1 is in use by another program";
    return r;
}

// The result counts as answered even when no record is given, so a discovery that finds nobody
// looks like an empty list and not like a failed exchange.
ExchangeResult listing(std::vector<DeviceRecord> records) {
    ExchangeResult r;
    r.outcome = ExchangeOutcome::Answered;
    for (const DeviceRecord& d : records) r.addReply(d.data(), kDatagramSize);
    return r;
}

// Appliance n as it lists after taking the plan's settings.
DeviceRecord moved(int n, const char* ip) {
    DeviceRecord r = appliance(n, ip);
    std::memset(r.data() + record_field::Gateway, 0, record_field::AddressSize);
    std::memset(r.data() + record_field::Dns, 0, record_field::AddressSize);
    std::memcpy(r.data() + record_field::Gateway, "10.0.0.1", 8);
    std::memcpy(r.data() + record_field::Dns, "10.0.0.1", 8);
    return r;
}

// Appliances answering the run's requests as the fleet's do, on a clock of
// the test's own: each exchange takes its time (a reply 5 ms, an unanswered
// one its time-out, a discovery its 2 s of silence), and a poll's pause
// passes before it.
struct Lan {
    // Silent ignores requests and is missing from discoveries. LostReply takes the new settings
    // but its write goes unanswered. Vanishes reports its network up and is then gone. KeepsOld
    // comes up with its former settings, and NeverUp answers each poll with "not yet".
    enum Kind { Fine, Refuses, Silent, LostReply, Vanishes, KeepsOld, NeverUp };
    struct Box {
        // Counted from 1 and equal to the last byte of the box's MAC. In the log, 0 is therefore
        // free to mean a request that matched no box.
        int n = 0;
        Kind kind = Fine;
        int notYet = 1;  // restart polls that answer "not yet"
        DeviceRecord record;
        // An accepted write only fills `pending`; the listed record changes when a later poll
        // finds the network up. A discovery made too early thus still shows the old address.
        bool restarting = false, gone = false;
        DeviceRecord pending;
    };
    std::vector<Box> boxes;
    // Starts at the clock's zero point and advances only through pass(), so elapsed times are
    // exact and do not depend on the machine's speed.
    ops::CBatchRun::Clock::time_point now{};
    struct Sent {
        int command = 0, box = 0;
        std::vector<int> listed;  // a discovery: the boxes it listed, in order
    };
    // Holds each request in the order it was made, including one whose sending is later reported
    // as failed.
    std::vector<Sent> log;

    explicit Lan(std::vector<Kind> kinds) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            Box b;
            b.n = static_cast<int>(i) + 1;
            b.kind = kinds[i];
            b.record = appliance(b.n);
            boxes.push_back(b);
        }
    }
    // Silent boxes are included, since they have to be in the plan before the run can find that
    // they do not answer.
    std::vector<DeviceRecord> records() const {
        std::vector<DeviceRecord> out;
        for (const Box& b : boxes) out.push_back(b.record);
        return out;
    }
    // The returned function keeps a pointer to this Lan, so the Lan must stay in place and outlive
    // the run that uses it. The tests declare it before the run for that.
    std::function<ops::CBatchRun::Clock::time_point()> clock() {
        return [this] { return now; };
    }
    void pass(int ms) { now += std::chrono::milliseconds(ms); }
    ExchangeResult reply(ExchangeOutcome o, std::uint8_t status = 0) {
        pass(5);
        return outcome(o, status);
    }

    ExchangeResult exchange(const ExchangeRequest& request) {
        // The pause passes before anything else, so the reply's time is added on top of it: a
        // pause of 3000 ms and an answer take 3005 ms.
        pass(static_cast<int>(request.waitBeforeMs));
        const int command = request.datagram[0];
        Box* box = nullptr;
        for (Box& b : boxes)
            if (b.record.mac() == request.datagram.mac()) box = &b;
        // Logged before the answer is worked out, because the discovery branch fills in the list
        // of this last entry.
        log.push_back({command, box ? box->n : 0, {}});
        if (command == CmdDiscover) {
            pass(2005);
            std::vector<DeviceRecord> listed;
            for (const Box& b : boxes) {
                if (b.gone || b.kind == Silent) continue;
                listed.push_back(b.record);
                log.back().listed.push_back(b.n);
            }
            return listing(listed);
        }
        // An unanswered request costs its full time-out, which is how silent appliances weigh on
        // the run's clock.
        const auto silence = [&] {
            pass(request.timeoutMs);
            return outcome(ExchangeOutcome::NoAnswer);
        };
        if (box == nullptr || box->gone || box->kind == Silent) return silence();
        if (command == CmdSetNetwork) {
            if (box->kind == Refuses) return reply(ExchangeOutcome::Refused, 1);
            using namespace request_field;
            // Only the IP is taken from the request. Mask, gateway and DNS come from moved(), so
            // they match the plan only while the tests use range()'s defaults.
            box->pending = moved(box->n, std::string(request.datagram.textAt(WiredIp, WiredAddressSize)).c_str());
            box->restarting = true;
            // The settings take effect at once, without a poll. As the run sees only silence, a
            // later discovery is its one way to learn that the write succeeded.
            if (box->kind == LostReply) {
                box->record = box->pending;
                return silence();
            }
            return reply(ExchangeOutcome::Answered);
        }
        if (command == CmdRestartNetwork) {
            // With notYet at 1 the first poll finds 1 > 0 and is refused, the second finds 0 > 0
            // false and is answered. NeverUp is tested first, so it is refused however often it is
            // polled.
            if (box->kind == NeverUp || box->notYet-- > 0) return reply(ExchangeOutcome::Refused, 1);
            if (box->restarting && box->kind != KeepsOld) box->record = box->pending;
            box->restarting = false;
            // It disappears only after this poll has been answered, so the run sees the network
            // come up and then misses the appliance in the read-back.
            if (box->kind == Vanishes) box->gone = true;
            return reply(ExchangeOutcome::Answered);
        }
        return silence();
    }

    // Drives `run` to its end; `cancelAfter` cancels once that many requests have gone.
    void drive(ops::CBatchRun& run, int cancelAfter = -1) {
        int sent = 0;
        while (const auto request = run.Next()) {
            // Bounds a run that keeps offering requests, so that the test fails instead of
            // hanging. The assertion leaves drive() at once.
            ASSERT_LT(sent, 2000) << "the run does not end";
            // The cancel falls between Next and Take, while the request is still under way; its
            // result is delivered all the same. The default of -1 never matches, because the count
            // is at least 1 here.
            if (++sent == cancelAfter) run.Cancel();
            const ExchangeResult result = exchange(*request);
            // The exchange has already taken place, so the request is in the log and its box has
            // reacted; only the run is told that nothing was sent. Hence written() still includes
            // that box.
            if (static_cast<int>(log.size()) == failSendAt) {
                run.Take(outcome(ExchangeOutcome::SendFailed));
                continue;
            }
            run.Take(result);
        }
    }
    int failSendAt = -1;  // the request (counted from 1) that ends as not sent

    std::vector<int> written() const {
        std::vector<int> out;
        for (const Sent& s : log)
            if (s.command == CmdSetNetwork) out.push_back(s.box);
        return out;
    }
    int discoveries() const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const Sent& s) { return s.command == 1; }));
    }
};

std::vector<std::string> resultsOf(const ops::CBatchRun& run) {
    std::vector<std::string> out;
    for (const ops::BatchRow& r : run.Rows()) out.push_back(ops::BatchResultText(r));
    return out;
}

// Every appliance marked back was listed at its settings by a discovery made
// after its own network came up (its last poll), or after its unanswered write.
void expectReadBackAfterUp(const Lan& lan, const ops::CBatchRun& run) {
    // Relies on the plan being made from Lan::records() in order, so that row i belongs to box i +
    // 1.
    for (std::size_t i = 0; i < run.Rows().size(); ++i) {
        if (run.Rows()[i].state != ops::BatchState::Back) continue;
        const int n = static_cast<int>(i) + 1;
        // Ends up at the last request addressed to the box. A discovery before that point proves
        // nothing, since the box may have been listed with its old settings.
        std::size_t last = 0;
        for (std::size_t k = 0; k < lan.log.size(); ++k)
            if (lan.log[k].box == n) last = k;
        bool listedAfter = false;
        for (std::size_t k = last + 1; k < lan.log.size(); ++k) {
            const auto& l = lan.log[k].listed;
            listedAfter = listedAfter || std::find(l.begin(), l.end(), n) != l.end();
        }
        EXPECT_TRUE(listedAfter) << "appliance " << n << " marked back without a read-back after its restart";
    }
}

TEST(BatchRun, EachOutcomeStandsAmongOthersInFlight) {
    // The delay is set outside the run object, so each run test sets it for itself and does not
    // depend on which test ran before.
    ops::SetRestartPollDelayMs(3000);
    using K = Lan::Kind;
    Lan lan({K::Fine, K::Refuses, K::Silent, K::Vanishes, K::LostReply, K::KeepsOld, K::NeverUp, K::Fine});
    const ops::BatchInput input = range("10.0.0.50");
    const ops::BatchPlan plan = ops::PlanBatch(lan.records(), lan.records(), input);
    // A refused plan would send nothing, and the checks below would then fail for a misleading
    // reason.
    ASSERT_TRUE(plan.ok());
    ops::CBatchRun run(plan, input, false, lan.clock());
    std::vector<std::string> progress;
    run.SetProgress([&](std::size_t i, const ops::BatchRow& row) {
        progress.push_back(std::to_string(i) + " " + ops::BatchResultText(row));
    });
    lan.drive(run);
    EXPECT_EQ(resultsOf(run),
              (std::vector<std::string>{"back at its address", "refused", "no answer", "not back: not seen",
                                        "back at its address", "not back at its address",
                                        "network not up after 21 polls", "back at its address"}));
    // Each written once, in the plan's order.
    EXPECT_EQ(lan.written(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    expectReadBackAfterUp(lan, run);
    // One poll answered "not yet" and one answered as up, following Box::notYet.
    EXPECT_EQ(run.Rows()[0].polls, 2);
    EXPECT_EQ(run.Rows()[6].polls, ops::kMaxRestartPolls);
    EXPECT_EQ(run.Rows()[0].readBack, "IP 10.0.0.50 mask 255.255.255.0 gateway 10.0.0.1 DNS 10.0.0.1");
    // KeepsOld was listed, so its old settings are reported. The vanished appliance below was not
    // listed at all and has no read-back text.
    EXPECT_EQ(run.Rows()[5].readBack, "IP 192.168.1.88 mask 255.255.255.0 gateway 192.168.1.1 DNS 192.168.1.1");
    EXPECT_EQ(run.Rows()[3].readBack, "");
    EXPECT_FALSE(run.AllBack());
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(progress.front(), "0 writing");
    // The appliance that never comes up does not hold the others' read-back:
    // they were read back in a pause of its polls.
    EXPECT_LT(std::find(progress.begin(), progress.end(), "0 back at its address") - progress.begin(),
              std::find(progress.begin(), progress.end(), "6 network not up after 21 polls") - progress.begin());
}

// The waits overlap: fifty take a little longer than one, each read back
// by the one discovery after they are all up.
TEST(BatchRun, FiftyAtThePriceOfOne) {
    ops::SetRestartPollDelayMs(3000);
    const auto elapsed = [](std::size_t count) {
        // The parentheses make `count` copies of Fine, so that one function measures both sizes
        // under the same conditions.
        Lan lan(std::vector<Lan::Kind>(count, Lan::Fine));
        const ops::BatchInput input = range("10.0.0.100");
        ops::CBatchRun run(ops::PlanBatch(lan.records(), lan.records(), input), input, false, lan.clock());
        lan.drive(run);
        EXPECT_TRUE(run.AllBack()) << count;
        EXPECT_EQ(lan.discoveries(), 1) << count;
        // The discovery must also be the last request and list everyone, so no appliance was
        // polled after it.
        EXPECT_EQ(lan.log.back().listed.size(), count);
        expectReadBackAfterUp(lan, run);
        return lan.now - ops::CBatchRun::Clock::time_point{};
    };
    const auto one = elapsed(1), fifty = elapsed(50);
    // Fifty writes and a hundred polls at 5 ms each add 750 ms, while the 2005 ms discovery is
    // needed once in either run. Waiting for the appliances one after another would go far past
    // twice the single time.
    EXPECT_LE(fifty, one * 2) << std::chrono::duration_cast<std::chrono::milliseconds>(one).count() << " ms, then "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(fifty).count() << " ms";
}

TEST(BatchRun, StopsBeforeTheNextWrite) {
    ops::SetRestartPollDelayMs(3000);
    using K = Lan::Kind;
    const ops::BatchInput input = range("10.0.0.50");
    const auto planOf = [&](const Lan& lan) { return ops::PlanBatch(lan.records(), lan.records(), input); };
    {
        // A cancel during the first write: it is finished, the others not attempted.
        Lan lan({K::Fine, K::Fine, K::Fine});
        ops::CBatchRun run(planOf(lan), input, false, lan.clock());
        lan.drive(run, 1);
        EXPECT_EQ(resultsOf(run), (std::vector<std::string>{"back at its address", "not attempted", "not attempted"}));
        EXPECT_EQ(lan.written(), (std::vector<int>{1}));
        EXPECT_TRUE(run.Cancelled());
    }
    {
        // A cancel after two writes: both finished, polled and read back.
        Lan lan({K::Fine, K::Fine, K::Fine});
        ops::CBatchRun run(planOf(lan), input, false, lan.clock());
        // The first two requests are both writes, since the run goes on writing while the first
        // appliance restarts. Cancelling at the second therefore leaves two appliances to finish.
        lan.drive(run, 2);
        EXPECT_EQ(resultsOf(run),
                  (std::vector<std::string>{"back at its address", "back at its address", "not attempted"}));
        expectReadBackAfterUp(lan, run);
    }
    {
        // Stop at the first failure: the second refuses, the first is finished, the third never written.
        Lan lan({K::Fine, K::Refuses, K::Fine});
        ops::CBatchRun run(planOf(lan), input, /*stopAtFirstFailure=*/true, lan.clock());
        lan.drive(run);
        EXPECT_EQ(resultsOf(run), (std::vector<std::string>{"back at its address", "refused", "not attempted"}));
        EXPECT_EQ(lan.written(), (std::vector<int>{1, 2}));
        // Nobody called Cancel here: stopping at the first failure also leaves the run marked as
        // cancelled.
        EXPECT_TRUE(run.Cancelled());
    }
    {
        // A write that cannot be sent: nothing more is written, the one in flight is finished.
        Lan lan({K::Fine, K::Fine, K::Fine});
        // The second request is the second appliance's write. The stop flag is off in this run, so
        // it is the failed send itself that prevents the third write.
        lan.failSendAt = 2;
        ops::CBatchRun run(planOf(lan), input, false, lan.clock());
        lan.drive(run);
        EXPECT_EQ(resultsOf(run), (std::vector<std::string>{"back at its address", "not sent", "not attempted"}));
        EXPECT_TRUE(run.SendFailed());
        EXPECT_EQ(run.Rows()[1].reason, "UDP port 6063 on 10.77.0.1 is in use by another program");
        EXPECT_EQ(lan.written(), (std::vector<int>{1, 2}));
    }
    {
        // A refused plan sends nothing.
        Lan lan({K::Fine, K::Fine, K::Fine});
        const ops::BatchPlan refused = ops::PlanBatch(lan.records(), lan.records(), input, {{}, {}, {{"10.0.0.51"}}});
        ops::CBatchRun run(refused, input, false, lan.clock());
        EXPECT_FALSE(run.Next());
        EXPECT_EQ(resultsOf(run), (std::vector<std::string>(3, "not attempted")));
    }
}

TEST(HostProbe, ReadsResolvedNeighbours) {
    const std::string table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "10.0.0.70        0x1         0x2         7a:11:22:33:44:55     *        fh1\n"
        "10.0.0.71        0x1         0x0         00:00:00:00:00:00     *        fh1\n"
        "10.0.0.72        0x1         0x6         7a:11:22:33:44:56     *        fh1\n";
    EXPECT_EQ(fendrel::ResolvedInArpTable(table), (std::vector<std::string>{"10.0.0.70", "10.0.0.72"}));
    // The result is nothing rather than an empty list, because an empty list would say that the
    // table was read and no neighbour had resolved.
    EXPECT_EQ(fendrel::ResolvedInArpTable(""), std::nullopt);
}

// Silence and failure must stay apart: 31 and 67 mean that nobody replied, while 50, 87, 1168 and
// 1784 mean that the question itself failed and says nothing about the address.
TEST(HostProbe, SendArpResults) {
    using A = fendrel::ArpAnswer;
    // NO_ERROR, ERROR_GEN_FAILURE, ERROR_BAD_NET_NAME, ERROR_NOT_SUPPORTED, ERROR_INVALID_PARAMETER,
    // ERROR_NOT_FOUND, ERROR_INVALID_USER_BUFFER
    const std::pair<unsigned long, A> cases[] = {{0, A::Answered}, {31, A::Silent},   {67, A::Silent},  {50, A::Failed},
                                                 {87, A::Failed},  {1168, A::Failed}, {1784, A::Failed}};
    for (const auto& [code, answer] : cases) EXPECT_EQ(fendrel::SendArpAnswer(code), answer) << code;
}

}  // namespace
