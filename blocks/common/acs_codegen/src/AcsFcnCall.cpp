/*
 * Describes and emits one generated function that performs an add-compare-select step. The name,
 * type and input-name queries define its signature, and constructBody fetches the same arguments
 * by index, so the numbering must agree in all of them. The operators in constructBody do not
 * compute metrics: they build expressions that append and the loop and if calls turn into
 * generated statements. The C++ code therefore runs once per construction, while the emitted loops
 * run over states and inputs.
 */
#include "acs_codegen/AcsFcnCall.h"

namespace {

// Passed with __LINE__ to the emitting calls as the source position of the statement.
constexpr const char* kPath = "toolbox/comm/src/sfun/include/cgsharedacssfcncache";

// The position in this table is the argument index, so reordering it means changing getInputType
// and constructBody as well.
constexpr char kInputNames[11][20] = {"numStates", "pTempMetric", "alpha",   "pBMet",  "pStateMet", "pTbState",
                                      "pTbInput",  "pTbPtr",      "pNxtSt", "pEncOut", "maxValue"};

}  // namespace

acsFcnCall::acsFcnCall(SIGEMIT::ConstructionFacade& owner, bool hasIntegerMetrics, const CG::Type* metricType,
                       const CG::Type* branchMetricType)
    : LibGenerator(owner), metricType(metricType), branchMetricType(branchMetricType),
      hasIntegerMetrics(hasIntegerMetrics)
{
}

// Both metric types go into the name because the body depends on them: locals take the metric
// type, and branch metrics are cast to it.
std::string acsFcnCall::getFcnName() const
{
    const CG::ScalarType* metric = CG::TypeTools::scalarBase(metricType);
    const CG::ScalarType* branch = CG::TypeTools::scalarBase(branchMetricType);
    if (hasIntegerMetrics) return "ACS_fxp_" + fixptTypeShortName(metric) + "_" + fixptTypeShortName(branch);
    return "ACS_" + floatTypeSymbol(metric) + "_" + floatTypeSymbol(branch);
}

const CG::Type* acsFcnCall::getInputType(int i) const
{
    // Arrays are passed as pointers to matrices of unknown size, so the signature does not fix the
    // number of states or the traceback depth.
    auto array = [this](const CG::Type* t) { return pointerT(staticUnknownMatrixT(t)); };
    switch (i) {
    case 0:
    case 2: return sint32T();
    case 1:
    case 4: return array(metricType);
    case 3: return array(branchMetricType);
    case 5:
    case 6:
    case 8:
    case 9: return array(uint32T());
    case 7: return array(sint32T());
    case 10: return metricType;
    default: return nullptr;
    }
}

std::string acsFcnCall::getInputName(int i) const
{
    return i >= 0 && i < 11 ? kInputNames[i] : "";
}

const CG::Type* acsFcnCall::getOutputType(int i) const { return i == 0 ? sint32T() : nullptr; }

std::string acsFcnCall::getOutputName(int i) const { return i == 0 ? "minstate" : ""; }

void acsFcnCall::constructBody()
{
    const char* p = kPath;
    // Scalars 0, 2 and 10 are used directly; the other inputs are pointers and are dereferenced
    // once here so that they can be indexed below.
    IdxRef numStates = getInputIdxRef(0);
    NumRef pTempMetric = derefToRef(getInputNumRef(1));
    IdxRef alpha = getInputIdxRef(2);
    NumRef pBMet = derefToRef(getInputNumRef(3));
    NumRef pStateMet = derefToRef(getInputNumRef(4));
    IdxRef pTbState = derefToRef(getInputNumRef(5));
    IdxRef pTbInput = derefToRef(getInputNumRef(6));
    IdxRef pTbPtr = derefToRef(getInputNumRef(7));
    IdxRef pNxtSt = derefToRef(getInputNumRef(8));
    NumRef pEncOut = derefToRef(getInputNumRef(9));
    NumRef maxValue = getInputNumRef(10);
    IdxRef minstate = getOutputIdxRef(0);

    IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx");
    NumRef renorm = localNumVar(metricType, "renorm");

    // The modes belong to the generator, not to this body, so they are saved here and put back at
    // the end. The sums and differences built in between use floor rounding and saturation.
    const fxpModeRounding_tag savedRounding = getNumRoundingMode();
    const fxpModeOverflow_tag savedOverflow = getNumOverflowMode();
    setNumRoundingMode(FXP_ROUND_FLOOR);
    setNumOverflowMode(FXP_OVERFLOW_SATURATE);

    // renorm first serves as the fill value for the temporary metrics, then tracks the smallest
    // accepted candidate.
    append(renorm = maxValue, p, __LINE__);
    beginCFor(stateIdx = 0, stateIdx < numStates, ++stateIdx, p, __LINE__);
    append(pTempMetric[stateIdx] = renorm, p, __LINE__);
    endCFor(p, __LINE__);

    beginCFor(stateIdx = 0, stateIdx < numStates, ++stateIdx, p, __LINE__);
    {
        NumRef currmetric = localNumVar(metricType, "currmetric");
        append(currmetric = pStateMet[stateIdx], p, __LINE__);
        IdxRef inpIdx = localIdxVar(sint32T(), "inpIdx");
        beginCFor(inpIdx = 0, inpIdx < alpha, ++inpIdx, p, __LINE__);
        {
            IdxRef offsetIdx = localIdxVar(sint32T(), "offsetIdx");
            IdxRef nextStateIdx = localIdxVar(sint32T(), "nextStateIdx");
            NumRef candidate = localNumVar(metricType, "currMetPlusBranchMet");
            append(offsetIdx = inpIdx * numStates + stateIdx, p, __LINE__);
            append(nextStateIdx = pNxtSt[offsetIdx], p, __LINE__);
            // The branch metric is cast to the metric type before the addition, so both operands
            // follow the same arithmetic rule.
            append(candidate = metricOperand(currmetric) + metricOperand(cast(pBMet[pEncOut[offsetIdx]], metricType)), p, __LINE__);
            // Strictly less, so the first of equal candidates survives and one equal to maxValue
            // is not taken.
            beginIf(candidate < pTempMetric[nextStateIdx], p, __LINE__);
            {
                IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx");
                // With 4 states, pTbPtr[0] = 2 and next state 1, the survivor is recorded at entry
                // 9.
                append(tmpIdx = numStates * pTbPtr[0] + nextStateIdx, p, __LINE__);
                append(pTbState[tmpIdx] = stateIdx, p, __LINE__);
                append(pTbInput[tmpIdx] = inpIdx, p, __LINE__);
                append(pTempMetric[nextStateIdx] = candidate, p, __LINE__);
                beginIf(pTempMetric[nextStateIdx] < renorm, p, __LINE__);
                append(renorm = pTempMetric[nextStateIdx], p, __LINE__);
                endIf(p, __LINE__);
            }
            endIf(p, __LINE__);
        }
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);

    append("Update (and renormalize) state metrics, then find ", p, __LINE__);
    append(" minimum metric state for start of traceback", p, __LINE__);
    // The preset gives 0 when the loop below has no states to visit.
    append(minstate = 0, p, __LINE__);
    beginCFor(stateIdx = 0, stateIdx < numStates, ++stateIdx, p, __LINE__);
    {
        NumRef tmpVal = localNumVar(metricType, "tmpVal");
        // Temporary metrics 7, 4, 4 with renorm 4 become 3, 0, 0. The last zero decides, so
        // minstate is 2.
        append(tmpVal = metricOperand(pTempMetric[stateIdx]) - metricOperand(renorm), p, __LINE__);
        append(pStateMet[stateIdx] = tmpVal, p, __LINE__);
        beginIf(tmpVal == 0, p, __LINE__);
        append(minstate = stateIdx, p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);

    setNumRoundingMode(savedRounding);
    setNumOverflowMode(savedOverflow);
}

// Signed built-in integers are wrapped as index values, other metrics pass unchanged. Sums and
// differences both go through here, which keeps the two consistent.
acsFcnCall::ExprH acsFcnCall::metricOperand(const ExprH& v) const
{
    const CG::ScalarType* metric = CG::TypeTools::scalarBase(metricType);
    return metric->isBuiltinInt() && metric->isSigned() ? ExprH(IdxVal(v)) : v;
}
