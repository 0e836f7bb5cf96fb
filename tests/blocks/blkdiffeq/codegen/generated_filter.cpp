/*
 * Runs the filter's generated C code by itself. The constructor sets up a block record, lets the
 * generator record its functions, emits and compiles them as C, and binds the result to a copy of
 * the block's storage. After that, a step writes its samples into the copied input buffers, calls
 * the output function and reads the first output buffer back. Work vectors are read from the same
 * copy, so they show the state the generated code left there.
 */
#include "generated_filter.h"

#include <emit/block_capture.h>
#include <emit/c_emitter.h>

#include <stdexcept>

namespace {

bool isSingle(const emit::Buffer& b) { return b.elem == CG::TypeFactory::singleT(); }

// Complex elements lie as real and imaginary parts side by side, and an element type other than
// single is handled as double. The byte count must match exactly: four complex singles need 4 * 2
// * 4 = 32 bytes.
void write(const emit::Buffer& b, const CxVec& values) {
    const std::size_t parts = b.complex ? 2 : 1;
    const std::size_t size = isSingle(b) ? sizeof(float) : sizeof(double);
    if (values.size() * parts * size != b.bytes) throw std::runtime_error("wrong sample count for " + b.name);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double re = values[k].real();
        const double im = values[k].imag();
        if (isSingle(b)) {
            float* p = static_cast<float*>(b.data) + k * parts;
            p[0] = static_cast<float>(re);
            if (b.complex) p[1] = static_cast<float>(im);
        } else {
            double* p = static_cast<double*>(b.data) + k * parts;
            p[0] = re;
            if (b.complex) p[1] = im;
        }
    }
}

CxVec read(const emit::Buffer& b) {
    const std::size_t parts = b.complex ? 2 : 1;
    const std::size_t size = isSingle(b) ? sizeof(float) : sizeof(double);
    CxVec out;
    for (std::size_t k = 0; k < b.bytes / (parts * size); ++k) {
        double re = 0.0;
        double im = 0.0;
        if (isSingle(b)) {
            const float* p = static_cast<const float*>(b.data) + k * parts;
            re = p[0];
            im = b.complex ? p[1] : 0.0f;
        } else {
            const double* p = static_cast<const double*>(b.data) + k * parts;
            re = p[0];
            im = b.complex ? p[1] : 0.0;
        }
        out.emplace_back(re, im);
    }
    return out;
}

}  // namespace

GeneratedFilter::GeneratedFilter(const FilterSetup& setup) : h_(makeFilter(setup)) {
    const std::string error = initialize(*h_, setup);
    if (!error.empty()) throw std::runtime_error("set-up: " + error);
    CG::ModelUnit model;
    CG::BlockDesc desc = emit::describeBlock(h_->record());
    desc.name = "filt";
    CG::GenContext ctx(desc, model, emit::hostTypeResolver());
    h_->callbacks().orvcg(h_->block(), &ctx);
    // Checked before emission, so a unit whose generation reported an error is not compiled.
    if (!h_->firstErrorId().empty()) throw std::runtime_error("generation: " + h_->firstErrorId());
    source_ = emit::emitBlockC(ctx.unit(), model);
    compiled_ = std::make_unique<emit::CompiledBlock>(source_, "filt");
    copy_ = std::make_unique<emit::StorageCopy>(emit::blockStorage(h_->record()));
    compiled_->bind(copy_->view());
    compiled_->start();
    compiled_->initialize();
}

GeneratedFilter::~GeneratedFilter() = default;

std::vector<double> GeneratedFilter::dwork(const std::string& name) const {
    for (const emit::Buffer& b : copy_->view().dworks) {
        if (b.name != name) continue;
        std::vector<double> out;
        // Integers need their own path because read() takes what is not single for doubles: one
        // int32 index of 4 bytes would count as 4 / 8 = 0 elements.
        if (b.elem == CG::TypeFactory::intT(true, 32)) {
            const auto* p = static_cast<const int32_t*>(b.data);
            for (std::size_t k = 0; k < b.bytes / sizeof(int32_t); ++k) out.push_back(p[k]);
            return out;
        }
        for (const Cx& z : read(b)) out.push_back(z.real());
        return out;
    }
    throw std::runtime_error("no work vector " + name);
}

CxVec GeneratedFilter::step(const std::vector<CxVec>& ports) {
    emit::BlockStorage& s = copy_->view();
    // Fewer ports than inputs leave the remaining buffers as they were; too many make at() throw.
    for (std::size_t p = 0; p < ports.size(); ++p) write(s.inputs.at(p), ports[p]);
    const int hits[] = {1};
    compiled_->output(hits);
    return read(s.outputs.at(0));
}
