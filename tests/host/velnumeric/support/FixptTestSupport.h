// Helpers for the fixed-point value tests: handles by format, a capture of
// the published logs, and the link to the rational model.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RationalReference.h"
#include "velnumeric/velnumeric.h"

namespace fxtest {

using numformat::FixptFormat;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;
using VELDSPFixpt::FixptLogRecord;

inline fixref::Format ref(const FixptFormat& f)
{
    return {f.isSigned, f.wordLength, f.fracLength};
}

struct HandleSpec {
    FixptFormat own;
    int rounding = 3;
    int overflow = 0;
    bool complex = false;
    FixptFormat prod{true, 0, 0};
    FixptFormat accum{true, 0, 0};
    std::string label = "value";
};

inline DSPDataAttributesHandle makeHandle(const HandleSpec& s)
{
    return DSPDataAttributesHandle({.wordLength = static_cast<std::uint32_t>(s.own.wordLength),
                                    .fracLength = s.own.fracLength,
                                    .prodWordLength = static_cast<std::uint32_t>(s.prod.wordLength),
                                    .prodFracLength = s.prod.fracLength,
                                    .accumWordLength = static_cast<std::uint32_t>(s.accum.wordLength),
                                    .accumFracLength = s.accum.fracLength,
                                    .overflow = static_cast<fxpModeOverflow_tag>(s.overflow),
                                    .rounding = static_cast<fxpModeRounding_tag>(s.rounding),
                                    .isComplex = s.complex,
                                    .isSigned = s.own.isSigned,
                                    .label = s.label});
}

// A writable view with its host storage.
struct View {
    std::vector<unsigned char> bytes;
    std::unique_ptr<Fixpt> value;

    View(const HandleSpec& s, int count)
        : bytes(static_cast<std::size_t>(count) * numformat::containerBytes(s.own.wordLength) * (s.complex ? 2 : 1))
    {
        value.reset(FixptFactory::createFixpt(makeHandle(s), static_cast<void*>(bytes.data()), count));
    }
    // Sets part 0 (re) or 1 (im) of element k to a stored integer.
    void set(int k, __int128 stored, int part = 0)
    {
        const FixptFormat& f = value->format();
        const std::size_t part_bytes = numformat::containerBytes(f.wordLength);
        numformat::storeStored(bytes.data() + (static_cast<std::size_t>(k) * (value->isComplex() ? 2 : 1) + part) * part_bytes,
                               stored, f);
    }
    fixref::Int get(int k, int part = 0) const
    {
        const FixptFormat& f = value->format();
        const std::size_t part_bytes = numformat::containerBytes(f.wordLength);
        return numformat::toBigInt(
            numformat::loadStored(bytes.data() + (static_cast<std::size_t>(k) * (value->isComplex() ? 2 : 1) + part) * part_bytes, f),
            f);
    }
};

// Collects every record published while it lives.
class LogCapture {
public:
    LogCapture()
    {
        VELDSPFixpt::setFixptLogSink([this](SysObjAdaptorSFun* block, const std::string& label, const FixptLogRecord& r) {
            entries.push_back({block, label, r});
        });
    }
    ~LogCapture() { VELDSPFixpt::setFixptLogSink(nullptr); }

    struct Entry {
        SysObjAdaptorSFun* block;
        std::string label;
        FixptLogRecord record;
    };
    std::vector<Entry> entries;

    const FixptLogRecord* find(const std::string& label) const
    {
        for (const Entry& e : entries)
            if (e.label == label) return &e.record;
        return nullptr;
    }
};

// Expected event counts, accumulated from reference results.
struct Counts {
    unsigned wraps = 0, saturations = 0, inexact = 0;
    void add(const fixref::Result& r, int overflow)
    {
        if (r.overflow) ++(overflow == 0 ? wraps : saturations);
        if (r.inexact) ++inexact;
    }
};

// Every stored integer of a format (small formats only).
inline std::vector<int> allStored(const FixptFormat& f)
{
    std::vector<int> v;
    const int lo = f.isSigned ? -(1 << (f.wordLength - 1)) : 0;
    const int hi = f.isSigned ? (1 << (f.wordLength - 1)) - 1 : (1 << f.wordLength) - 1;
    for (int i = lo; i <= hi; ++i) v.push_back(i);
    return v;
}

}  // namespace fxtest

namespace fxtest {

// The model's results for every value n * 2^-gridFrac, n in [lo, hi], for
// one format and pair of codes: the exhaustive tests meet each exact value
// many times.
class RefTable {
public:
    RefTable(const FixptFormat& f, int rnd, int ovf, int gridFrac, int lo, int hi) : lo_(lo)
    {
        for (int n = lo; n <= hi; ++n) results_.push_back(fixref::quantize(fixref::value(n, gridFrac), ref(f), rnd, ovf));
    }
    const fixref::Result& at(int n) const { return results_.at(static_cast<std::size_t>(n - lo_)); }

private:
    int lo_;
    std::vector<fixref::Result> results_;
};

}  // namespace fxtest
