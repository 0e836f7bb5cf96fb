// Initial states, at start and on every reset: the dialog's initial
// conditions (one value, one vector for every channel, or one vector per
// channel) expanded into each channel's block of the state work vectors, in
// the layout the kernels read, and every circular-buffer index back at 0.
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"
#include "workvectors/registration.h"

using namespace diffeq;
using namespace sysobj;

namespace {

namespace fragment = dspshared::systemmessagefragment;

// An initial-condition parameter whose count fits neither rule: named, with
// the counts it may have for n states per channel.
template <class Message>
void refuseCount(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, std::int64_t n,
                 std::int64_t channels) {
    raiseParamError<Message>(block, index, field, static_cast<int>(n), static_cast<int>(n * channels));
}

bool errorPending(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// One state work vector seen as C channel blocks of equal size.
struct StateVector {
    unsigned char* data = nullptr;
    std::size_t elementSize = 0;   // both halves of a complex element
    std::size_t realSize = 0;
    const void* zero = nullptr;
    std::int64_t blockSize = 0;    // elements per channel
    std::int64_t channels = 0;
};

// False when the work vector does not exist or does not hold C blocks.
bool openStateVector(SysObjAdaptorSFun* block, int index, StateVector* v) {
    if (index >= bsGetNumDWork(block)) {
        return false;
    }
    const int type = bsGetDWorkDataType(block, index);
    v->data = static_cast<unsigned char*>(bsGetDWork(block, index));
    v->realSize = static_cast<std::size_t>(bsGetDataTypeSize(block, type));
    v->elementSize = v->realSize * (bsGetDWorkComplexSignal(block, index) == 1 ? 2 : 1);
    v->zero = bsGetDataTypeZero(block, type);
    v->channels = getNumChannels(block);
    const std::int64_t width = bsGetDWorkWidth(block, index);
    if (v->data == nullptr || v->channels <= 0 || width % v->channels != 0) {
        return false;
    }
    v->blockSize = width / v->channels;
    return true;
}

unsigned char* element(const StateVector& v, std::int64_t channel, std::int64_t i) {
    return v.data + static_cast<std::size_t>(channel * v.blockSize + i) * v.elementSize;
}

void writeZero(const StateVector& v, std::int64_t channel, std::int64_t i) {
    unsigned char* e = element(v, channel, i);
    for (std::size_t half = 0; half < v.elementSize; half += v.realSize) {
        std::memcpy(e + half, v.zero, v.realSize);
    }
}

// The initial conditions of one run-time parameter, as the state elements
// they are copied to.
struct InitialValues {
    const unsigned char* data = nullptr;
    std::int64_t count = 0;
    std::size_t elementSize = 0;
};

InitialValues initialValues(SysObjAdaptorSFun* block, int rtpIndex) {
    InitialValues values;
    const bsParamRec_tag* rec = bsGetRunTimeParamInfo(block, rtpIndex);
    if (rec == nullptr) {
        return values;
    }
    values.data = static_cast<const unsigned char*>(rec->data);
    values.count = rec->numElements;
    values.elementSize = static_cast<std::size_t>(bsGetDataTypeSize(block, rec->dataTypeId)) *
                         (rec->complexSignal == 1 ? 2 : 1);
    return values;
}

// The three counts that expand to `n` values per channel.
bool countFits(std::int64_t count, std::int64_t n, std::int64_t channels) {
    return count == 1 || count == n || count == channels * n;
}

// Writes n values per channel from `first` on: one value repeated, one vector
// for every channel, or one vector per channel; a count of 0 writes zeros.
// Values of another element size than the states (none is registered so)
// are written as zeros.
void expand(const StateVector& v, const InitialValues& ic, std::int64_t first, std::int64_t n) {
    const bool usable = ic.data != nullptr && ic.elementSize == v.elementSize && ic.count > 0;
    for (std::int64_t ch = 0; ch < v.channels; ++ch) {
        for (std::int64_t i = 0; i < n; ++i) {
            if (!usable) {
                writeZero(v, ch, first + i);
                continue;
            }
            const std::int64_t k = ic.count == 1 ? 0 : (ic.count == n ? i : ch * n + i);
            std::memcpy(element(v, ch, first + i), ic.data + static_cast<std::size_t>(k) * ic.elementSize,
                        v.elementSize);
        }
    }
}

void zeroAt(const StateVector& v, std::int64_t i) {
    for (std::int64_t ch = 0; ch < v.channels; ++ch) {
        writeZero(v, ch, i);
    }
}

// Every "CIRCBUFFIDX" element back to 0: the states are laid out for index 0.
void resetCircularIndices(SysObjAdaptorSFun* block) {
    for (int i = 0; i < bsGetNumDWork(block); ++i) {
        if (std::strcmp(bsGetDWorkName(block, i), "CIRCBUFFIDX") == 0 && bsGetDWorkWidth(block, i) > 0) {
            std::memset(bsGetDWork(block, i), 0,
                        static_cast<std::size_t>(bsGetDWorkWidth(block, i)) * sizeof(std::int32_t));
        }
    }
}

// Numerator and denominator counts of direct form I: 0, 1, one per state or
// one per state and channel; both are tested before anything is written.
bool df1CountsFit(SysObjAdaptorSFun* block, const InitialValues& num, const InitialValues& den, std::int64_t lb,
                  std::int64_t la, std::int64_t channels) {
    if (num.count != 0 && !countFits(num.count, lb - 1, channels)) {
        refuseCount<dsp::system::numInitCondWrongDims>(block, kParamNumInitialConditions,
                                                       fragment::mapBlkNumeratorInitialConditions(), lb - 1, channels);
        return false;
    }
    if (den.count != 0 && !countFits(den.count, la - 1, channels)) {
        refuseCount<dsp::system::denInitCondWrongDims>(block, kParamDenInitialConditions,
                                                       fragment::mapBlkDenominatorInitialConditions(), la - 1,
                                                       channels);
        return false;
    }
    return true;
}

}  // namespace

void initFilterStates(SysObjAdaptorSFun* block) {
    StateVector v;
    if (!openStateVector(block, 0, &v) || v.blockSize == 0) {
        return;  // no states, or an empty signal
    }
    const int structure = readFilterMode(block, kParamStructure);
    const bool trailingZero = structure == kDirectForm || structure == kDirectFormTransposed || structure == kDF2T ||
                              (structure == kDF2 && canUseFloatFastPath(block, 0));
    const bool leadingZero = structure == kDF2 && !trailingZero;
    const std::int64_t n = trailingZero || leadingZero ? v.blockSize - 1 : v.blockSize;
    const InitialValues ic = initialValues(block, 0);
    if (!countFits(ic.count, n, v.channels)) {
        refuseCount<dspshared::system::initCondWrongDims>(block, kParamInitialConditions,
                                                          fragment::mapBlkInitialConditions(), n, v.channels);
        return;
    }
    expand(v, ic, leadingZero ? 1 : 0, n);
    if (leadingZero) {
        zeroAt(v, 0);
    } else if (trailingZero) {
        zeroAt(v, v.blockSize - 1);
    }
}

void initIirDf1States(SysObjAdaptorSFun* block) {
    if (canUseFloatFastPath(block, 0)) {
        initIirDf1FloatStates(block);
    } else {
        initIirDf1FixptStates(block);
    }
}

void initIirDf1FloatStates(SysObjAdaptorSFun* block) {
    StateVector v;
    if (!openStateVector(block, 0, &v)) {
        return;
    }
    const FilterCoefficientLengths lengths = getFilterCoefficientLengths(block);
    const std::int64_t lb = lengths.numerator;
    const std::int64_t la = lengths.denominator;
    if (lb < 1 || la < 1 || v.blockSize != lb + la) {
        return;
    }
    const InitialValues num = initialValues(block, 0);
    const InitialValues den = initialValues(block, ic2RunTimeParamIndex(block));
    if (!df1CountsFit(block, num, den, lb, la, v.channels)) {
        return;
    }
    // Per channel: Lb-1 numerator values, a zero, La-1 denominator values, a zero.
    expand(v, num, 0, lb - 1);
    zeroAt(v, lb - 1);
    expand(v, den, lb, la - 1);
    zeroAt(v, lb + la - 1);
}

void initIirDf1FixptStates(SysObjAdaptorSFun* block) {
    StateVector zeros;
    StateVector poles;
    if (!openStateVector(block, 0, &zeros) || !openStateVector(block, 1, &poles)) {
        return;
    }
    const InitialValues num = initialValues(block, 0);
    const InitialValues den = initialValues(block, ic2RunTimeParamIndex(block));
    const bool transposed = readFilterMode(block, kParamStructure) == kDF1T;
    // Direct form I keeps Lb-1 and La-1 states, the transposed form one more each.
    const std::int64_t lb = zeros.blockSize + (transposed ? 0 : 1);
    const std::int64_t la = poles.blockSize + (transposed ? 0 : 1);
    if (lb < 1 || la < 1 || !df1CountsFit(block, num, den, lb, la, zeros.channels)) {
        return;
    }
    expand(zeros, num, 0, lb - 1);
    expand(poles, den, 0, la - 1);
    if (transposed) {
        zeroAt(zeros, lb - 1);
        zeroAt(poles, la - 1);
    }
}

void initSosStates(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    const bool df1 = structure == kDF1 || structure == kDF1T;
    const int vectors = df1 ? 2 : 1;
    for (int w = 0; w < vectors; ++w) {
        StateVector v;
        if (!openStateVector(block, w, &v) || v.blockSize == 0) {
            return;
        }
        const InitialValues ic = initialValues(block, w == 0 ? 0 : ic2RunTimeParamIndex(block));
        if (!countFits(ic.count, v.blockSize, v.channels)) {
            if (!df1) {
                refuseCount<dspshared::system::initCondWrongDims>(block, kParamInitialConditions,
                                                                  fragment::mapBlkInitialConditions(), v.blockSize,
                                                                  v.channels);
            } else if (w == 0) {
                refuseCount<dspshared::system::initCondWrongDims>(block, kParamNumInitialConditions,
                                                                  fragment::mapBlkNumeratorInitialConditions(),
                                                                  v.blockSize, v.channels);
            } else {
                refuseCount<dspshared::system::initCondWrongDims>(block, kParamDenInitialConditions,
                                                                  fragment::mapBlkDenominatorInitialConditions(),
                                                                  v.blockSize, v.channels);
            }
            return;
        }
        expand(v, ic, 0, v.blockSize);
    }
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const int type = readFilterMode(block, kParamFilterType);
    if (type == kSos) {
        initSosStates(block);
    } else if (type == kIir && isDF1Structure(block)) {
        initIirDf1States(block);
    } else {
        initFilterStates(block);
    }
    if (!errorPending(block)) {
        resetCircularIndices(block);
    }
}
