// Base classes of the run-time cache objects that blocks keep as user data.
// A block creates its cache with new in mdlStart, stores it with
// bsSetUserData and deletes it through the virtual destructor in mdlTerminate.
#pragma once

// Abstract base of every block cache: one step of the block is outputs().
class DSPSFcnCache {
public:
    DSPSFcnCache() = default;
    DSPSFcnCache(const DSPSFcnCache&) = delete;
    DSPSFcnCache& operator=(const DSPSFcnCache&) = delete;
    virtual ~DSPSFcnCache();

    virtual void outputs() = 0;
    virtual void emptyHook();
};

namespace foundation {

// Cache base of the decoding blocks: adds a reset of the decoder state and the
// current frame length of a variable-size input. (The sequence generators
// have a class of the same name with another layout, in a scope of their own.)
class COMMSFcnCache : public DSPSFcnCache {
public:
    ~COMMSFcnCache() override;

    virtual void initializeConditions() = 0;
    virtual void setFrameLength(int frameLength) = 0;
};

}  // namespace foundation
