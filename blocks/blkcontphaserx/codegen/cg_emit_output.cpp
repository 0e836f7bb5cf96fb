// CGCPMDemod::generateOutputFcn and the circular-buffer emitters: the input
// frame into "InputBuff" and the Viterbi step under the input's task, the
// decisions out of "OutputBuff" as integers or bits under the output's task.
#include "callbackbridge/bs.h"
#include "codegen/CGCPMDemod.h"
#include "codegen/source_path.h"
#include "workvectors/work_vector_layout.h"

// Emits the periodic step as two stages that meet only in the output buffer. Under the input's
// task a frame is appended to the input buffer and the complete symbols in it are decoded; under
// the output's task one frame of decisions is taken out and written as integers or bits. The write
// has to precede the decoding so that the new samples are counted as waiting. Both circular
// buffers keep a write index, a read index and a fill, changed by a whole block at a time.
void CGCPMDemod::generateOutputFcn() {
    const char* p = kCpmDemodPath;
    const int inputTask = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetInputPortSampleTimeIndex(block, 0));
    const int outputTask = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetOutputPortSampleTimeIndex(block, 0));

    startCodeForTID(inputTask, p, __LINE__);
    append("Write input to the buffer", p, __LINE__);
    createBufferWrite(getDWorkNumRefAsMatrix(kInputBuff), getInputNumRef(0), inputWidth,
                      getDWorkIdxRefAsMatrix(kInBuffTopIdx), getDWorkNumRefAsMatrix(kInBuffDtAvail),
                      inputBufferLength);
    append("Decode Symbols", p, __LINE__);
    createViterbiDecode();
    endCodeForTID(inputTask, p, __LINE__);

    startCodeForTID(outputTask, p, __LINE__);
    createOutputStage();
    endCodeForTID(outputTask, p, __LINE__);
}

// Takes symbolsPerFrame decisions without emitting a test of the fill, so that many must already
// be waiting; the zeros stored at initialisation count towards them.
void CGCPMDemod::createOutputStage() {
    const char* p = kCpmDemodPath;
    const std::int32_t frame = symbolsPerFrame;
    NumRef y = getOutputNumRef(0);
    NumRef outputBuff = getDWorkNumRefAsMatrix(kOutputBuff);
    IdxRef bottom = getDWorkIdxRefAsMatrix(kOutBuffBotIdx);
    IdxRef waiting = getDWorkIdxRefAsMatrix(kOutBuffDtAvail);
    IdxRef i = localIdxVar(sint32T(), "i");
    // The integer form has its own copy loop because each element is cast to the output type,
    // which createBufferCopy does not do.
    if (outputType != 1) {
        IdxRef srcIdx = localIdxVar(sint32T(), "srcIdx");
        beginCFor(i = 0, i < int32Const(frame), ++i, p, __LINE__);
        append(srcIdx = (bottom[0] + i) % int32Const(outputBufferLength), p, __LINE__);
        append(y[i] = cast(outputBuff[srcIdx], outputElementType), p, __LINE__);
        endCFor(p, __LINE__);
        append(bottom[0] = (bottom[0] + int32Const(frame)) % int32Const(outputBufferLength), p, __LINE__);
        append(waiting[0] = waiting[0] - int32Const(frame), p, __LINE__);
        return;
    }
    const std::int32_t k = bitsPerSymbol;
    IdxRef symbols = getDWorkIdxRefAsMatrix(kTmpOutSymbols);
    append("Bit Output Type", p, __LINE__);
    // The symbols go through a scratch vector first, so the index and the fill are settled before
    // the bits are formed.
    createBufferRead(outputBuff, symbols, frame, bottom, waiting, outputBufferLength);
    append("Perform Bit conversion", p, __LINE__);
    const IdxVal one = int32Const(1);
    beginCFor(i = 0, i < int32Const(frame), ++i, p, __LINE__);
    {
        IdxRef j = localIdxVar(sint32T(), "j");
        IdxRef count = localIdxVar(sint32T(), "count");
        IdxRef inNum = localIdxVar(sint32T(), "inNum");
        // Turns a bipolar symbol into its number from 0 to M - 1: for M = 4, the symbol 1 gives (1
        // + 3) >> 1 = 2.
        append(inNum = shiftRightArith(symbols[i] + int32Const(maryNumber - 1), one), p, __LINE__);
        // Decided during generation. The exclusive or with the halved number gives the Gray code:
        // 2 (binary 10) becomes 3 (binary 11).
        if (mappingType == 2) {
            NumRef tmpV = localNumVar(sint32T(), "tmpV");
            append(tmpV = shiftRightArith(inNum, one), p, __LINE__);
            append(inNum = bitwiseXor(inNum, tmpV), p, __LINE__);
        }
        // Starts at the symbol's last output element and counts down, so the most significant bit
        // comes first. With k = 2, symbol 1 fills y[3] with its low bit and then y[2].
        append(count = i * int32Const(k) + int32Const(k - 1), p, __LINE__);
        beginCFor(j = 0, j < int32Const(k), ++j, p, __LINE__);
        append(y[count] = cast(inNum % int32Const(2), outputElementType), p, __LINE__);
        append(inNum = shiftRightArith(inNum, one), p, __LINE__);
        append(--count, p, __LINE__);
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);
}

void CGCPMDemod::createBufferWrite(NumRef buffer, NumRef source, int count, IdxRef writeIndex, IdxRef fill,
                                   int capacity) {
    createBufferCopy(true, buffer, source, count, writeIndex, fill, capacity);
}

void CGCPMDemod::createBufferRead(NumRef buffer, NumRef destination, int count, IdxRef readIndex, IdxRef fill,
                                  int capacity) {
    createBufferCopy(false, buffer, destination, count, readIndex, fill, capacity);
}

// Emits no check against the capacity: the caller must make sure there is room for a write and
// enough data for a read.
void CGCPMDemod::createBufferCopy(bool write, NumRef buffer, NumRef other, int count, IdxRef index, IdxRef fill,
                                  int capacity) {
    const char* p = kCpmDemodPath;
    IdxRef countIdx = localIdxVar(sint32T(), "countIdx");
    beginCFor(countIdx = 0, countIdx < int32Const(count), ++countIdx, p, __LINE__);
    {
        IdxRef position = localIdxVar(sint32T(), write ? "dstIdx" : "srcIdx");
        append(position = (index[0] + countIdx) % int32Const(capacity), p, __LINE__);
        append(write ? (buffer[position] = other[countIdx]) : (other[countIdx] = buffer[position]), p, __LINE__);
    }
    endCFor(p, __LINE__);
    // The index moves only after the loop, since every position is an offset from its old value.
    // With capacity 5, index 3 and count 4, the positions are 3, 4, 0, 1 and the index becomes 2.
    append(index[0] = (index[0] + int32Const(count)) % int32Const(capacity), p, __LINE__);
    append(fill[0] = write ? fill[0] + int32Const(count) : fill[0] - int32Const(count), p, __LINE__);
}
