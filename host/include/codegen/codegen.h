// Everything a block's code generator includes.
//
// A generator derives from SIGEMIT::CoreCtx (or ORVCG::ORVCGCtx for the raw
// builders of commCGCtx), is built on the stack in mdlORVCG with the
// code-generation context the host passes, and calls constructCode() once:
//
//   class MyGen : public SIGEMIT::CoreCtx {
//       void setImplementedFcns() override { implementsFcn[BNCG::SystemFcnOutput] = true; }
//       void generateOutputFcn() override {
//           auto u = getInputNumRef(0), y = getOutputNumRef(0);
//           auto k = localIdxVar(sint32T(), "k");
//           beginCFor(k = 0, k < width, ++k, kPath, __LINE__);
//           append(y[k] = 2.0 * u[k], kPath, __LINE__);
//           endCFor(kPath, __LINE__);
//       }
//   };
//
// Values are CG::CoreConstructionFacade::ExprH handles (NumVal, IdxVal, and
// the assignable NumRef, IdxRef); operators and the typed builders only build
// expressions, append() makes a statement. A sum, difference, product or
// negation of signal values (NumVal, NumRef) is formed exactly, built-in
// integers too, and takes the default product or accumulator type and the
// rounding and overflow modes as fixed-point arithmetic does; one of indices
// and counters (IdxVal, IdxRef) keeps C's integer rules. Intrinsics:
// CG::IntrinsicFcn::lookup(context(), id, type) + callNumVal / callIdxVal;
// the agreement check: CG::LibraryFcn::lookup(context(), 2, sint32T()) +
// callIdxVal(fn, value, expected); outlined functions: a
// SIGEMIT::LibGenerator subclass and its callOutline / callOutlineIdxVal.
// Faults of a generator throw CG::GenError.
#pragma once

#include <codegen/sigemit.h>
