// The closing table of the comparison benchmarks: the rate counter each
// benchmark sets (its name given to the reporter), collected per benchmark
// (the median when repeated), and ratios of two of them with their goals.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchtable {

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter) : counter_(std::move(counter)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find(counter_);
            if (it == run.counters.end()) continue;
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                  : !run.repetitions || run.repetitions == 1) {
                rates[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    it->second.value;
            }
        }
    }
    // Every rate under a title, then the heading of the ratios.
    void printRates(const char* title) const {
        std::printf("\n%-32s %12s\n", title, counter_.c_str());
        for (const auto& [name, rate] : rates) std::printf("%-32s %12.2f\n", name.c_str(), rate);
        std::printf("\n%-44s %8s\n", "ratio (this run)", "value");
    }
    // num / den with its goal, when both ran.
    void printRatio(const char* what, const char* num, const char* den, double goal) const {
        const auto a = rates.find(num);
        const auto b = rates.find(den);
        if (a == rates.end() || b == rates.end() || b->second <= 0.0) return;
        std::printf("%-44s %8.2f   goal >= %.2f\n", what, a->second / b->second, goal);
    }
    std::map<std::string, double> rates;

private:
    std::string counter_;
};

}  // namespace benchtable
