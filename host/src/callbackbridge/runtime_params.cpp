// Run-time parameters: dialog values or computed data, converted to the
// registered type and complexity, stored by the host.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "hostutil/FaultInjection.h"
#include "internal.h"
#include "libyx/shown_text.h"
#include "libyx/yx.h"

namespace sysobj {

using host::DataTypeInfo;
using host::RunTimeParamRecord;
using host::detail::hostError;

namespace {

RunTimeParamRecord* rtpSlot(SysObjAdaptorSFun* S, int rtpIdx, const char* call) {
    if (S && rtpIdx >= 0 && static_cast<std::size_t>(rtpIdx) < S->rtps.size()) return &S->rtps[static_cast<std::size_t>(rtpIdx)];
    if (S)
        hostError(S, "rtpIndexOutOfRange", {call, std::to_string(rtpIdx)},
                  std::string(call) + ": run-time parameter " + std::to_string(rtpIdx) + " was not reserved.");
    return nullptr;
}

// A test may make the host refuse a registration or an update
// (hostutil/FaultInjection.h); the parameter then stays as it was.
bool refusedByHost(SysObjAdaptorSFun* S, const std::string& name) {
    if (!hostutil::faults::injectFailure(hostutil::faults::Service::runTimeParam)) return false;
    hostError(S, "rtpRefused", {name}, "The host refused to register or update run-time parameter \"" + name + "\".");
    return true;
}

void refreshInfo(RunTimeParamRecord& r) {
    r.info.name = r.name.c_str();
    r.info.dataTypeId = r.dataType;
    r.info.complexSignal = r.complexity;
    r.info.numDims = static_cast<int>(r.dims.size());
    r.info.dims = r.dims.data();
    r.info.numElements = r.numElements;
    r.info.data = r.buffer.data();
}

// Values to store: real parts, and imaginary parts when complex.
struct Values {
    std::vector<double> re, im;
    bool complex = false;
    std::vector<int> dims;
};

// The dialog parameters listed as those a run-time parameter derives from,
// as the block's messages name them: " (sized by Parameter 0 (M-ary number
// M))", or "" for none.
std::string sizedByText(SysObjAdaptorSFun* S, int numDlg, const int* dlgIdx) {
    std::string text;
    for (int k = 0; k < numDlg && dlgIdx != nullptr && k < 8; ++k) {
        const std::string named = host::paramField(S, dlgIdx[k]);
        text += (k == 0 ? "" : ", ") + (named.empty() ? "Parameter " + std::to_string(dlgIdx[k]) : named);
    }
    return text.empty() ? text : ", which " + text + (numDlg > 1 ? " size," : " sizes,");
}

// Memory that ran out while a run-time parameter's values were read or
// stored: reported as host:system:rtpNoMemory with the parameter's name, its
// element count and what sizes it, never thrown out of the block's callback.
// The bytes are those of the values read (doubles) and of the stored copy.
template <class Step>
bool withinMemory(SysObjAdaptorSFun* S, const std::string& name, long long elements, int typeId, bool complex,
                  const std::string& sizedBy, Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        const long long bytes = elements * (8 + std::max(host::dataTypeSize(typeId), 0)) * (complex ? 2 : 1);
        const std::string what = "its " + std::to_string(elements) + " elements" + sizedBy + " take " +
                                 std::to_string(bytes) + " bytes while they are read and stored";
        hostError(S, "rtpNoMemory", {name, what}, "Memory ran out for run-time parameter \"" + name + "\": " + what + ".");
        return false;
    }
}

// What a dialog value is when it cannot make a run-time parameter.
std::string unfitValueText(const yxArray_tag* a) {
    if (yxIsSparse(a)) return "sparse";
    if (yxIsChar(a)) return "text";
    if (yxIsStruct(a)) return "a struct";
    if (yxIsCell(a)) return "a cell array";
    return "not numeric";
}

// A refused value names the dialog parameter as the block's messages do
// (by its number alone when the block has given it no name) and the
// run-time parameter by its name, and says what the value is.
bool valuesFromDialog(SysObjAdaptorSFun* S, int dlgIdx, const std::string& rtpName, const yxArray_tag* a,
                      Values& v) {
    if (!a || !(yxIsNumeric(a) || yxIsLogical(a)) || yxIsSparse(a)) {
        const std::string index = std::to_string(dlgIdx);
        const std::string named = host::paramField(S, dlgIdx);
        const std::string field = named.empty() ? "Dialog parameter " + index : named;
        host::recordError(S, host::MessageRecord{
                                 "host:system:rtpSourceNotNumeric",
                                 {field, rtpName},
                                 field + " must be a full numeric or logical array: the block makes run-time " +
                                     "parameter " + yx::quoted(rtpName) + " of it.",
                                 "parameter " + index + " is " + (a ? unfitValueText(a) : "missing")});
        return false;
    }
    const std::size_t n = yxGetNumberOfElements(a);
    if (n > static_cast<std::size_t>(INT_MAX / 2)) {
        hostError(S, "rtpTooLarge", {}, "The dialog value is too large for a run-time parameter.");
        return false;
    }
    v.complex = yxIsComplex(a);
    v.re.resize(n);
    if (v.complex) v.im.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        v.re[i] = yxGetRealElementAsDouble(a, i);
        if (v.complex) v.im[i] = yxGetImagElementAsDouble(a, i);
    }
    const std::size_t nd = yxGetNumberOfDimensions(a);
    const std::size_t* d = yxGetDimensions(a);
    for (std::size_t k = 0; k < nd; ++k) v.dims.push_back(static_cast<int>(d[k]));
    return true;
}

// Makes the record's buffer ready for n elements of complexity cplx. With
// resize false the element count and complexity must match what is stored.
bool prepareBuffer(SysObjAdaptorSFun* S, RunTimeParamRecord& r, long long n, int cplx, bool resize,
                   const std::vector<int>& dims) {
    DataTypeInfo t;
    if (!host::findDataType(r.dataType, t)) {
        hostError(S, "unknownDataType", {std::to_string(r.dataType)},
                  "Data type " + std::to_string(r.dataType) + " is not known to the host.");
        return false;
    }
    const long long bytes = n * t.size * (cplx ? 2 : 1);
    if (bytes > host::detail::kMaxBufferBytes) {
        hostError(S, "rtpTooLarge", {r.name}, "Run-time parameter \"" + r.name + "\" is too large.");
        return false;
    }
    if (!resize && (n != r.numElements || cplx != r.complexity)) {
        hostError(S, "tunableSizeChanged", {r.name, std::to_string(r.numElements), std::to_string(n)},
                  "The tuned value of run-time parameter \"" + r.name + "\" has " + std::to_string(n) +
                      " elements; it must keep its " + std::to_string(r.numElements) + ".");
        return false;
    }
    if (resize) {
        r.buffer.resize(static_cast<std::size_t>(bytes));
        r.numElements = static_cast<int>(n);
        r.complexity = cplx;
        r.dims = dims;
    }
    return true;
}

// Writes the values into the record's buffer, converted.
bool store(SysObjAdaptorSFun* S, RunTimeParamRecord& r, const Values& v, int requestedCplx, bool resize) {
    const int cplx = requestedCplx < 0 ? (v.complex ? 1 : 0) : (requestedCplx ? 1 : 0);
    if (!prepareBuffer(S, r, static_cast<long long>(v.re.size()), cplx, resize, v.dims)) return false;
    const std::size_t stride = cplx ? 2 : 1;
    for (std::size_t i = 0; i < v.re.size(); ++i) {
        host::setElementFromDouble(r.buffer.data(), r.dataType, i * stride, v.re[i]);
        if (cplx) host::setElementFromDouble(r.buffer.data(), r.dataType, i * 2 + 1, v.complex ? v.im[i] : 0.0);
    }
    refreshInfo(r);
    return true;
}

void registerDialog(SysObjAdaptorSFun* S, int dlgIdx, int rtpIdx, const char* name, int typeId, int cplx,
                    const char* call) {
    RunTimeParamRecord* r = rtpSlot(S, rtpIdx, call);
    if (!r || refusedByHost(S, name ? name : "")) return;
    const yxArray_tag* a = bsGetSFcnParam(S, dlgIdx);
    if (!a) return;
    RunTimeParamRecord fresh;
    fresh.name = name ? name : "";
    fresh.dataType = typeId;
    fresh.requestedComplexity = cplx;
    fresh.dialogIndex = dlgIdx;
    const long long n = static_cast<long long>(yxGetNumberOfElements(a));
    const bool made = withinMemory(S, fresh.name, n, typeId, yxIsComplex(a) || cplx == 1, sizedByText(S, 1, &dlgIdx),
                                   [&] {
        Values v;
        return valuesFromDialog(S, dlgIdx, fresh.name, a, v) && store(S, fresh, v, cplx, true);
    });
    if (!made) return;
    fresh.registered = true;
    *r = std::move(fresh);
    refreshInfo(*r);
}

// Computed data the host can read: a known type and a sound size.
bool dataReadable(SysObjAdaptorSFun* S, const void* data, long long n, int srcTypeId) {
    DataTypeInfo t;
    if (!host::findDataType(srcTypeId, t)) {
        hostError(S, "unknownDataType", {std::to_string(srcTypeId)},
                  "Data type " + std::to_string(srcTypeId) + " is not known to the host.");
        return false;
    }
    if (n < 0 || n > INT_MAX / 2 || (n > 0 && !data)) {
        hostError(S, "rtpTooLarge", {}, "Run-time parameter data has an invalid size.");
        return false;
    }
    return true;
}

bool valuesFromData(SysObjAdaptorSFun* S, const void* data, long long n, int srcTypeId, int srcCplx, Values& v) {
    if (!dataReadable(S, data, n, srcTypeId)) return false;
    v.complex = srcCplx == 1;
    v.re.resize(static_cast<std::size_t>(n));
    if (v.complex) v.im.resize(static_cast<std::size_t>(n));
    const std::size_t stride = v.complex ? 2 : 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        v.re[i] = host::elementAsDouble(data, srcTypeId, i * stride);
        if (v.complex) v.im[i] = host::elementAsDouble(data, srcTypeId, i * 2 + 1);
    }
    return true;
}

// Computed data into the record's buffer. Data of the record's own type and
// complexity, double or a built-in integer, is copied byte for byte (what
// the conversion through double gives for these types, without a double
// per element: a table of a few hundred million entries takes a second);
// any other data is converted element by element.
bool storeData(SysObjAdaptorSFun* S, RunTimeParamRecord& r, const void* data, long long n, int srcTypeId, int srcCplx,
               int requestedCplx, bool resize, const std::vector<int>& dims) {
    const int cplx = requestedCplx < 0 ? (srcCplx == 1 ? 1 : 0) : (requestedCplx ? 1 : 0);
    const bool exactThroughDouble =
        srcTypeId == host::kDouble || (srcTypeId >= host::kInt8 && srcTypeId <= host::kUint32);
    if (!exactThroughDouble || srcTypeId != r.dataType || cplx != (srcCplx == 1 ? 1 : 0)) {
        Values v;
        if (!valuesFromData(S, data, n, srcTypeId, srcCplx, v)) return false;
        v.dims = dims;
        return store(S, r, v, requestedCplx, resize);
    }
    if (!dataReadable(S, data, n, srcTypeId) || !prepareBuffer(S, r, n, cplx, resize, dims)) return false;
    if (r.buffer.size() > 0) std::memcpy(r.buffer.data(), data, r.buffer.size());
    refreshInfo(r);
    return true;
}

}  // namespace

int bsSetNumRunTimeParams(SysObjAdaptorSFun* S, int n) {
    if (!S || n < 0 || n > 4096) return 0;
    S->numRunTimeParams = n;
    S->rtps.resize(static_cast<std::size_t>(n));
    for (auto& r : S->rtps) refreshInfo(r);
    return 1;
}

int bsGetNumRunTimeParams(SysObjAdaptorSFun* S) { return S ? S->numRunTimeParams : 0; }

void bsRegDlgParamAsRunTimeParam(SysObjAdaptorSFun* S, int dlgIdx, int rtpIdx, const char* name, int typeId) {
    registerDialog(S, dlgIdx, rtpIdx, name, typeId, -1, "bsRegDlgParamAsRunTimeParam");
}

void bsRegDlgParamAsRunTimeParamFull(SysObjAdaptorSFun* S, int dlgIdx, int rtpIdx, const char* name, int typeId,
                                     int cplx) {
    registerDialog(S, dlgIdx, rtpIdx, name, typeId, cplx, "bsRegDlgParamAsRunTimeParamFull");
}

void bsCreateRunTimeParamFromData(SysObjAdaptorSFun* S, const void* data, int numDims, const int* dims, int srcTypeId,
                                  int srcCplx, int /*copy*/, int numDlg, const int* dlgIdx, int rtpIdx,
                                  const char* name, int dstTypeId, int dstCplx) {
    RunTimeParamRecord* r = rtpSlot(S, rtpIdx, "bsCreateRunTimeParamFromData");
    if (!r || refusedByHost(S, name ? name : "")) return;
    if (numDims < 0 || numDims > 32 || (numDims > 0 && !dims)) {
        hostError(S, "rtpTooLarge", {}, "Run-time parameter data has invalid dimensions.");
        return;
    }
    long long n = numDims > 0 ? 1 : 0;
    std::vector<int> d;
    for (int k = 0; k < numDims; ++k) {
        if (dims[k] < 0 || (n > 0 && dims[k] > 0 && n > (INT_MAX / 2) / dims[k])) {
            hostError(S, "rtpTooLarge", {}, "Run-time parameter data has invalid dimensions.");
            return;
        }
        n *= dims[k];
        d.push_back(dims[k]);
    }
    RunTimeParamRecord fresh;
    fresh.name = name ? name : "";
    fresh.dataType = dstTypeId;
    fresh.requestedComplexity = dstCplx;
    const bool made = withinMemory(S, fresh.name, n, dstTypeId, srcCplx == 1 || dstCplx == 1,
                                   sizedByText(S, numDlg, dlgIdx),
                                   [&] { return storeData(S, fresh, data, n, srcTypeId, srcCplx, dstCplx, true, d); });
    if (!made) return;
    fresh.registered = true;
    *r = std::move(fresh);
    refreshInfo(*r);
}

const bsParamRec_tag* bsGetRunTimeParamInfo(SysObjAdaptorSFun* S, int rtpIdx) {
    if (!S || rtpIdx < 0 || static_cast<std::size_t>(rtpIdx) >= S->rtps.size()) return nullptr;
    auto& r = S->rtps[static_cast<std::size_t>(rtpIdx)];
    if (!r.registered) return nullptr;
    refreshInfo(r);
    return &r.info;
}

void bsUpdateDlgParamAsRunTimeParam(SysObjAdaptorSFun* S, int rtpIdx) {
    RunTimeParamRecord* r = rtpSlot(S, rtpIdx, "bsUpdateDlgParamAsRunTimeParam");
    if (!r) return;
    if (!r->registered || r->dialogIndex < 0) {
        hostError(S, "rtpNotFromDialog", {std::to_string(rtpIdx)},
                  "Run-time parameter " + std::to_string(rtpIdx) + " does not come from a dialog parameter.");
        return;
    }
    if (refusedByHost(S, r->name)) return;
    const yxArray_tag* a = bsGetSFcnParam(S, r->dialogIndex);
    if (!a) return;
    const int dialogIndex = r->dialogIndex;
    withinMemory(S, r->name, static_cast<long long>(yxGetNumberOfElements(a)), r->dataType, r->complexity == 1,
                 sizedByText(S, 1, &dialogIndex), [&] {
                     Values v;
                     return valuesFromDialog(S, r->dialogIndex, r->name, a, v) &&
                            store(S, *r, v, r->requestedComplexity < 0 ? (v.complex ? 1 : 0) : r->requestedComplexity,
                                  false);
                 });
}

}  // namespace sysobj

namespace sysobj::host {

bool updateRunTimeParamFromData(SysObjAdaptorSFun* S, int rtpIdx, const void* data, int numElements, int srcTypeId,
                                int srcCplx) {
    RunTimeParamRecord* r = rtpSlot(S, rtpIdx, "updateRunTimeParamFromData");
    if (!r) return false;
    if (!r->registered) {
        detail::hostError(S, "rtpIndexOutOfRange", {std::to_string(rtpIdx)},
                          "Run-time parameter " + std::to_string(rtpIdx) + " is not registered.");
        return false;
    }
    if (refusedByHost(S, r->name)) return false;
    return withinMemory(S, r->name, numElements, r->dataType, r->complexity == 1, "", [&] {
        return storeData(S, *r, data, numElements, srcTypeId, srcCplx, r->complexity, false, r->dims);
    });
}

}  // namespace sysobj::host
