// Bit-for-bit comparison of a block's storage and the parity run.
#include <emit/parity.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace emit {

std::string Difference::describe() const
{
    if (!found) return "no difference";
    return "step " + std::to_string(step) + ", " + buffer + "[" + std::to_string(element) + "]: simulation " + simValue +
           ", generated " + genValue;
}

namespace {

size_t elemBytes(const Buffer& b)
{
    const CG::ScalarType* e = b.elem;
    size_t n;
    if (e == CG::TypeFactory::doubleT()) n = 8;
    else if (e == CG::TypeFactory::singleT()) n = 4;
    else if (e->isBool()) n = 1;
    else {
        int w = e->wordLength();
        n = w <= 8 ? 1 : w <= 16 ? 2 : w <= 32 ? 4 : w <= 64 ? 8 : 16;
    }
    return b.complex ? 2 * n : n;
}

std::string valueText(const Buffer& b, const unsigned char* p)
{
    const CG::ScalarType* e = b.elem;
    std::ostringstream os;
    auto one = [&](const unsigned char* q) {
        if (e == CG::TypeFactory::doubleT()) {
            double v;
            std::memcpy(&v, q, 8);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", v);
            os << buf;
        } else if (e == CG::TypeFactory::singleT()) {
            float v;
            std::memcpy(&v, q, 4);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
            os << buf;
        } else {
            size_t n = elemBytes(b) / (b.complex ? 2 : 1);
            __int128 v = 0;
            std::memcpy(&v, q, n);
            if (e->isSigned() && n < 16 && (q[n - 1] & 0x80)) v -= static_cast<__int128>(1) << (8 * n);
            // every digit of a 128-bit value (unsigned ones up to 2^128 - 1)
            const bool neg = e->isSigned() && v < 0;
            unsigned __int128 m = neg ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
            std::string digits;
            do {
                digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
                m /= 10;
            } while (m != 0);
            os << (neg ? "-" : "") << digits;
        }
    };
    one(p);
    if (b.complex) {
        os << " + ";
        one(p + elemBytes(b) / 2);
        os << "i";
    }
    return os.str();
}

bool sameElement(const Buffer& b, const unsigned char* x, const unsigned char* y)
{
    size_t n = elemBytes(b);
    if (std::memcmp(x, y, n) == 0) return true;
    // NaNs of any payload and sign are the same value
    size_t parts = b.complex ? 2 : 1, pn = n / parts;
    for (size_t k = 0; k < parts; ++k) {
        const unsigned char* a = x + k * pn;
        const unsigned char* c = y + k * pn;
        if (std::memcmp(a, c, pn) == 0) continue;
        if (b.elem == CG::TypeFactory::doubleT()) {
            double u, v;
            std::memcpy(&u, a, 8);
            std::memcpy(&v, c, 8);
            if (std::isnan(u) && std::isnan(v)) continue;
        } else if (b.elem == CG::TypeFactory::singleT()) {
            float u, v;
            std::memcpy(&u, a, 4);
            std::memcpy(&v, c, 4);
            if (std::isnan(u) && std::isnan(v)) continue;
        }
        return false;
    }
    return true;
}

bool compareList(const std::vector<Buffer>& s, const std::vector<Buffer>& g, long step, Difference& d)
{
    for (size_t i = 0; i < s.size() && i < g.size(); ++i) {
        size_t eb = elemBytes(s[i]);
        size_t n = std::min(s[i].bytes, g[i].bytes) / eb;
        auto* x = static_cast<const unsigned char*>(s[i].data);
        auto* y = static_cast<const unsigned char*>(g[i].data);
        for (size_t k = 0; k < n; ++k) {
            if (sameElement(s[i], x + k * eb, y + k * eb)) continue;
            d.found = true;
            d.step = step;
            d.buffer = s[i].name;
            d.element = static_cast<int64_t>(k);
            d.simValue = valueText(s[i], x + k * eb);
            d.genValue = valueText(g[i], y + k * eb);
            return true;
        }
    }
    return false;
}

}  // namespace

Difference compareStorage(const BlockStorage& sim, const BlockStorage& gen, long step)
{
    Difference d;
    if (compareList(sim.outputs, gen.outputs, step, d)) return d;
    compareList(sim.dworks, gen.dworks, step, d);
    return d;
}

Difference runParity(ReferenceBlock& ref, CompiledBlock& gen, StorageCopy& genStorage, const Schedule& schedule,
                     const std::function<void(long step)>& feed)
{
    std::vector<int> flags(static_cast<size_t>(std::max(schedule.numTasks, 1)), 0);
    for (size_t step = 0; step < schedule.hits.size(); ++step) {
        const long st = static_cast<long>(step);
        if (feed) feed(st);
        genStorage.copyInputsFrom(ref.storage());
        const std::vector<int>& hit = schedule.hits[step];
        bool simError = false, simStop = false;
        int genErrorsBefore = gen.status().errorCount;
        auto call = [&](const int* f) {
            ref.output(f);
            simError = simError || ref.errorRaised();
            simStop = simStop || ref.stopRequested();
            gen.output(f);
        };
        if (schedule.multitasking) {
            for (size_t t = 0; t < hit.size() && t < flags.size(); ++t) {
                if (!hit[t]) continue;
                std::fill(flags.begin(), flags.end(), 0);
                flags[t] = 1;
                call(flags.data());
            }
        } else {
            bool any = false;
            for (size_t t = 0; t < flags.size(); ++t) {
                flags[t] = t < hit.size() ? hit[t] : 0;
                any = any || flags[t];
            }
            if (any) call(flags.data());
        }
        Difference d = compareStorage(ref.storage(), genStorage.view(), st);
        if (d.found) return d;
        bool genError = gen.status().errorCount > genErrorsBefore;
        if (genError != simError || simStop != (gen.status().stopRequested != 0)) {
            d.found = true;
            d.step = st;
            d.buffer = "status";
            d.element = 0;
            d.simValue = std::string(simError ? "error" : "no error") + (simStop ? ", stop" : "");
            d.genValue = std::string(genError ? "error" : "no error") + (gen.status().stopRequested ? ", stop" : "");
            return d;
        }
        if (simStop) break;
    }
    return Difference{};
}

}  // namespace emit
