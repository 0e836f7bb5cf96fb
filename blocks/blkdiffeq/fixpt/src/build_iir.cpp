// The IIR builders: direct forms I, I transposed, II and II transposed.
#include "builder_steps.h"
#include "diffeq/filter_params.h"
#include "diffeq/fixpt_construction.h"
#include "messages/messages.h"
#include "velshared/errors.h"

using namespace diffeq;

void createIirFixptCache(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, dsp::system::invalidIirFiltStruct2());
}
