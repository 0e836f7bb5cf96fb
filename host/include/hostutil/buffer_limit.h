// The largest buffer the host allocates at once: one port signal, work
// vector or run-time parameter of a block, one table a block asks for, one
// result of a host-callable function. What would take more is refused, by
// the host or beforehand by the block or function that sizes it, naming the
// buffer and its bytes.
#pragma once

namespace hostutil {

inline constexpr long long kMaxBufferBytes = 1LL << 31;  // 2147483648

}  // namespace hostutil
