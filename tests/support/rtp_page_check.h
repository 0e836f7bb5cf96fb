// The "Run-time parameters" table of a block page against the simulation:
// the test derives each slot by the page's rule (in double, before the
// conversion to the slot's type) and compares it with the values the block
// registered, bit for bit after that conversion.
//
//   for (rtpcheck::ModelUnderTest& m : rtpcheck::pageModels(DOCS_DIR "/blocks/blkdifftx.md", "blkdifftx"))
//       rtpcheck::expectRunTimeParams(m.block(), expectedOf(m.block()));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"
#include "sim/model_file.h"

namespace rtpcheck {

// The slot's element type as the page states it.
struct SlotType {
    enum Kind { real64, real32, int32, fixpt } kind = real64;
    int wordLength = 0;  // fixpt: signed, wordLength bits, fractionLength
    int fractionLength = 0;
    bool complex = false;
};
inline SlotType doubleSlot(bool complex = false) { return {SlotType::real64, 0, 0, complex}; }
inline SlotType int32Slot() { return {SlotType::int32, 0, 0, false}; }
inline SlotType signedFixptSlot(int wl, int fl, bool complex = false) { return {SlotType::fixpt, wl, fl, complex}; }
// The slot type of input port's floating type (double or single).
SlotType floatingSlotOf(sim::Block& block, int inputPort, bool complex = false);
// The slot type of a data type id: double, single, or (integers too) the
// signed fixed point of its lengths.
SlotType slotOfTypeId(sim::Block& block, int typeId, bool complex = false);

struct ExpectedRtp {
    std::string name;
    SlotType type;
    std::vector<double> values;  // by the page's rule; complex: re, im pairs
};

// The value stored in a slot of this type (generated-code.md's conversion).
double converted(double v, const SlotType& type);

// Names, types and values of every run-time parameter, in slot order.
void expectRunTimeParams(sim::Block& block, const std::vector<ExpectedRtp>& expected);

// The rules several pages share: the largest fraction length f at which
// round(v * 2^f) fits a signed word of wl bits ("best precision", v not 0); and v
// snapped to 0, 1 or -1 when within 2^-23 of it (tested in that order).
int bestFractionLength(double v, int wl);
double snappedToAxes(double v);

// Dialog parameter i: its real parts in column order, and element 0.
std::vector<double> dialogValues(sim::Block& block, int index);
double dialogScalar(sim::Block& block, int index);
// Whether input port is double or single, and its fixed-point lengths.
bool isFloatingInput(sim::Block& block, int port);
int inputWordLength(sim::Block& block, int port);
int inputFractionLength(sim::Block& block, int port);

// A model, initialized, and the name of the block under test in it.
struct ModelUnderTest {
    std::string what;
    std::unique_ptr<sim::Model> model;
    std::string blockName;
    sim::Block& block() { return model->block(blockName); }
};

// Every model of a reference page (its ```json blocks) with a block of
// plugin, one entry per such block.
std::vector<ModelUnderTest> pageModels(const std::string& pagePath, const std::string& plugin);

// A model of its own: source -> plugin -> sink. sourceJson is the
// source's object ("values", "frameSize", "dataType", ...); a non-empty
// secondSourceJson adds a second source into input 1.
ModelUnderTest blockModel(const std::string& what, const std::string& plugin, const std::vector<std::string>& params,
                          const std::string& sourceJson, const std::string& secondSourceJson = "");

// expectRunTimeParams for the block of each model, by the page's rule.
void expectEveryModel(std::vector<ModelUnderTest>& models,
                      const std::function<std::vector<ExpectedRtp>(sim::Block&)>& pageRule);

}  // namespace rtpcheck
