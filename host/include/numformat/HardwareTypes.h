// Production-hardware description and fixed-point block properties, as the
// blocks' type rules read them.
#pragma once

struct SysObjAdaptorSFun;

// The integer sizes of the production hardware. Virtual operations in slot
// order: destructor; intWordLength; wordLengthFor.
class HWIntegerWordLengths {
public:
    // Defaults: char 8, short 16, int 32, long 64 bits.
    HWIntegerWordLengths() = default;
    HWIntegerWordLengths(unsigned charBits, unsigned shortBits, unsigned intBits, unsigned longBits);
    virtual ~HWIntegerWordLengths();

    // The size of the target's int.
    virtual unsigned intWordLength() const;
    // The smallest of the target's integer sizes that holds bits, or bits
    // itself when none does. flag is accepted and not used.
    virtual unsigned wordLengthFor(unsigned bits, int flag) const;

    unsigned charBits() const { return sizes_[0]; }
    unsigned shortBits() const { return sizes_[1]; }
    unsigned longBits() const { return sizes_[3]; }

private:
    unsigned sizes_[4] = {8, 16, 32, 64};  // char, short, int, long
};

// What the production hardware is. Device type 0 is a generic processor (the
// default), 1 the special device some blocks treat with their own type rules;
// any other value is a device type blocks do not know.
class fxpProdHardware {
public:
    fxpProdHardware() = default;
    ~fxpProdHardware() = default;

    int getHWDeviceType() const { return deviceType_; }
    const HWIntegerWordLengths& getHWIntegerWordlengths() const { return wordLengths_; }

    // Filled by the host (sysobj::bsGetProdHWDeviceInfo) from the model's settings.
    void setHWDeviceType(int deviceType) { deviceType_ = deviceType; }
    void setHWIntegerWordlengths(const HWIntegerWordLengths& lengths) { wordLengths_ = lengths; }

private:
    int deviceType_ = 0;
    HWIntegerWordLengths wordLengths_;
};

// Properties of the block a type rule runs for; bound to the block by the
// host (VELSimCommon::dspFxpBlockProp_SetSFunOrZab).
class fxpBlockProperties {
public:
    fxpBlockProperties() = default;
    ~fxpBlockProperties() = default;

    void setBlock(SysObjAdaptorSFun* block) { block_ = block; }
    SysObjAdaptorSFun* getBlock() const { return block_; }

private:
    SysObjAdaptorSFun* block_ = nullptr;
};
