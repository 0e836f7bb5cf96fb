#include "velnumeric/FixptFactory.h"

#include <cstring>
#include <memory>

#include "hostutil/FaultInjection.h"

namespace VELDSPFixpt {
namespace {
// A test may make any call fail as the factory fails: with null.
bool refused() { return hostutil::faults::injectFailure(hostutil::faults::Service::fixptValue); }
}  // namespace

Fixpt* FixptFactory::createFixpt(const DSPDataAttributesHandle& handle, const void* data, int count, bool readOnly)
{
    if (refused() || !detail::isValidHandle(handle)) return nullptr;
    return new Fixpt(handle, static_cast<unsigned char*>(const_cast<void*>(data)), count, false, readOnly);
}

Fixpt* FixptFactory::createFixpt(const DSPDataAttributesHandle& handle, void* data, int count)
{
    return createFixpt(handle, static_cast<const void*>(data), count, false);
}

Fixpt* FixptFactory::createFixpt(const DSPDataAttributesHandle& handle, int count, int init)
{
    if (refused() || !detail::isValidHandle(handle)) return nullptr;
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    // Owned until whole: memory that runs out part way frees what was made.
    std::unique_ptr<Fixpt> value(new Fixpt(handle, nullptr, 0, true, false));
    const std::size_t bytes = n * value->stride_;  // 64-bit
    value->data_ = new unsigned char[bytes > 0 ? bytes : 1]();
    value->count_ = static_cast<int>(n);
    value->writeCount_ = static_cast<int>(n);
    value->requestedCount_ = static_cast<int>(n);
    if (n == 0) return value.release();
    // Element 0 takes the value, the others its bytes; initial values are not logged.
    *value = init;
    value->attrs_->ownLog.reset();
    for (std::size_t i = 1; i < n; ++i) std::memcpy(value->data_ + i * value->stride_, value->data_, value->stride_);
    return value.release();
}

Fixpt* FixptFactory::createFixpt(const Fixpt& other, CopyType type)
{
    if (refused()) return nullptr;
    const DSPDataAttributesHandle& handle = other.attrs_->handle;
    if (type == copyShareData) {
        auto* value = new Fixpt(handle, other.data_, other.requestedCount_, false, other.readOnly_);
        if (other.data_ == nullptr) value->count_ = value->writeCount_ = 0;
        value->extended_ = other.extended_;
        value->loadKind_ = other.loadKind_;
        value->refreshFastKeys();
        return value;
    }
    const std::size_t bytes = static_cast<std::size_t>(other.count_) * other.stride_;
    std::unique_ptr<unsigned char[]> storage(new unsigned char[bytes > 0 ? bytes : 1]());
    if (bytes > 0) std::memcpy(storage.get(), other.data_, bytes);
    auto* value = new Fixpt(handle, storage.get(), other.count_, true, false);
    (void)storage.release();  // the value owns its bytes
    value->extended_ = other.extended_;  // the bytes are other's
    value->loadKind_ = other.loadKind_;
    value->refreshFastKeys();
    return value;
}

}  // namespace VELDSPFixpt
