// Marks a block callback that the plug-in exports to its host: C linkage and
// default visibility (plug-ins are built with hidden visibility).
#pragma once

#define FOUNDATION_CALLBACK extern "C" __attribute__((visibility("default")))
