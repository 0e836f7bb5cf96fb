/*
 * Turns a block's live record into two parallel views: a description with IR types, and a list of
 * raw buffers that point into the record. Both walk the ports, work vectors and run-time
 * parameters in the same order, so blockStorage calls describeBlock first and pairs entry i of
 * each description list with buffer i. Every storage entry passes through describe, so a type id
 * without an IR type stops either path with a GenError. The buffers own nothing: they can be used
 * only while the record and its vectors stay in place.
 */
#include <emit/block_capture.h>

#include <callbackbridge/block_record.h>
#include <codegen/builder.h>

#include <libyx/yx.h>

#include <algorithm>
#include <cstdio>

namespace emit {

namespace {

// Built-in ids are tried first; any other id is looked up in the host's type table, where only a
// fixed-point entry gives a type. Null means that there is no IR type: describe turns it into an
// error, hostTypeResolver passes it on.
const CG::ScalarType* scalarForId(int id)
{
    if (const CG::ScalarType* t = CG::TypeFactory::builtinForId(id)) return t;
    sysobj::host::DataTypeInfo info;
    if (!sysobj::host::findDataType(id, info) || !info.isFixpt) return nullptr;
    return CG::TypeFactory::fixedT(info.isSigned, info.wordLength, info.fracLength);
}

CG::StorageDesc describe(const std::string& name, int typeId, int complexity, int64_t width, int numDims, bool varDims,
                         const std::vector<int>& dims = {})
{
    CG::StorageDesc d;
    d.name = name;
    d.typeId = typeId;
    d.elem = scalarForId(typeId);
    if (!d.elem) throw CG::GenError("block storage \"" + name + "\" has data type " + std::to_string(typeId) + ", which has no IR type");
    // Only the value 1 counts as complex. A negative width becomes 0 and a dimension count below 1
    // becomes 1, so users of the description see neither.
    d.complex = complexity == 1;
    d.width = width < 0 ? 0 : width;
    d.numDims = numDims < 1 ? 1 : numDims;
    d.varDims = varDims;
    d.dims.assign(dims.begin(), dims.end());
    return d;
}

// A dialog value as a short literal: numbers, rows and matrices of up to 64
// elements, strings; anything else by its size and kind.
std::string dialogText(const yxArray_tag* a)
{
    if (!a) return "(missing)";
    if (yxIsChar(a)) return "'" + yxGetStdString(a) + "'";  // shown in the comment as names are (commentText)
    const size_t m = yxGetM(a), n = yxGetN(a), count = yxGetNumberOfElements(a);
    const bool numeric = yxIsNumeric(a) || yxIsLogical(a);
    // The size is tested before any element is read. A 0x0 numeric array passes the test and
    // prints as [], since the loops below do not run.
    if (!numeric || yxIsSparse(a) || yxGetNumberOfDimensions(a) > 2 || count > 64)
        return "(" + std::to_string(m) + "x" + std::to_string(n) + (numeric ? " array)" : " value)");
    auto number = [&](size_t i) {
        char buf[64];
        // Seventeen significant digits are enough to read the same double back: 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", yxGetRealElementAsDouble(a, i));
        std::string s = buf;
        if (yxIsComplex(a)) {
            std::snprintf(buf, sizeof buf, "%+.17gi", yxGetImagElementAsDouble(a, i));
            s += buf;
        }
        return s;
    };
    if (count == 1) return number(0);
    std::string s = "[";
    for (size_t r = 0; r < m; ++r) {
        // Elements are stored column by column, so a 2x3 matrix stored as 1 2 3 4 5 6 prints as [1
        // 3 5; 2 4 6].
        for (size_t c = 0; c < n; ++c) s += (c ? " " : "") + number(c * m + r);
        if (r + 1 < m) s += "; ";
    }
    return s + "]";
}

}  // namespace

CG::BlockDesc describeBlock(const SysObjAdaptorSFun& S)
{
    CG::BlockDesc d;
    d.name = S.name;
    for (const yxArray_tag* p : S.params) d.dialog.push_back(dialogText(p));
    for (size_t i = 0; i < S.inputs.size(); ++i) {
        const auto& p = S.inputs[i];
        d.inputs.push_back(describe("u" + std::to_string(i), p.dataType, p.complexity, p.width(), p.numDims, p.dimsMode == 1, p.dims));
    }
    for (size_t i = 0; i < S.outputs.size(); ++i) {
        const auto& p = S.outputs[i];
        d.outputs.push_back(describe("y" + std::to_string(i), p.dataType, p.complexity, p.width(), p.numDims, p.dimsMode == 1, p.dims));
    }
    // Work vectors and parameters are described as one-dimensional and of fixed size, and their
    // dims stay empty.
    for (const auto& w : S.dworks)
        d.dworks.push_back(describe(w.orvIdentifier.empty() ? w.name : w.orvIdentifier, w.dataType, w.complexity, w.width, 1, false));
    for (size_t i = 0; i < S.rtps.size(); ++i) {
        const auto& r = S.rtps[i];
        d.params.push_back(describe(r.name.empty() ? "rtp" + std::to_string(i) : r.name, r.dataType, r.complexity, r.numElements, 1, false));
    }
    return d;
}

CG::TypeResolver hostTypeResolver()
{
    return [](int id) { return scalarForId(id); };
}

BlockStorage blockStorage(SysObjAdaptorSFun& S)
{
    // describeBlock pushes one entry for each record entry, in order; the d.inputs[i] style of
    // access below depends on that.
    const CG::BlockDesc d = describeBlock(S);
    BlockStorage st;
    auto buf = [](const CG::StorageDesc& s, void* data, size_t bytes) {
        Buffer b;
        b.name = s.name;
        b.data = data;
        b.bytes = bytes;
        b.elem = s.elem;
        b.complex = s.complex;
        return b;
    };
    // An empty vector gives a null pointer and length 0. Otherwise the pointer aims into the
    // vector itself, so a later resize of it may leave the pointer dangling.
    auto dims = [](std::vector<int>& v) { return BlockStorage::Dims{v.empty() ? nullptr : v.data(), static_cast<int>(v.size())}; };
    for (size_t i = 0; i < S.inputs.size(); ++i) {
        auto& p = S.inputs[i];
        // An input with a source is read straight from that memory; the port's own buffer serves
        // only when source is null.
        void* data = const_cast<void*>(p.source ? p.source : p.buffer.data());
        // The source pointer carries no size, so the bytes are computed: three complex elements of
        // an 8-byte type give 8 * 2 * 3 = 48. A negative width counts as 0.
        size_t bytes = static_cast<size_t>(sysobj::host::dataTypeSize(p.dataType)) * (p.complexity == 1 ? 2 : 1) *
                       static_cast<size_t>(std::max(p.width(), 0));
        st.inputs.push_back(buf(d.inputs[i], data, bytes));
        // The current sizes have a source pointer of their own, chosen separately from the data's.
        auto* cur = const_cast<std::vector<int>*>(p.sourceCurrentDims ? p.sourceCurrentDims : &p.currentDims);
        st.inputDims.push_back(dims(*cur));
    }
    for (size_t i = 0; i < S.outputs.size(); ++i) {
        auto& p = S.outputs[i];
        st.outputs.push_back(buf(d.outputs[i], p.buffer.data(), p.buffer.size()));
        st.outputDims.push_back(dims(p.currentDims));
    }
    for (size_t i = 0; i < S.dworks.size(); ++i) st.dworks.push_back(buf(d.dworks[i], S.dworks[i].buffer.data(), S.dworks[i].buffer.size()));
    for (size_t i = 0; i < S.rtps.size(); ++i) st.params.push_back(buf(d.params[i], S.rtps[i].buffer.data(), S.rtps[i].buffer.size()));
    return st;
}

}  // namespace emit
