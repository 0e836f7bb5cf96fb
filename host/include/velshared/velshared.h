// The shared block library (VELSimCommon): everything a block includes.
#pragma once

#include "velshared/checkers.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"
#include "velshared/wordlength.h"
