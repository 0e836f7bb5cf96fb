// What the frame decoder would otherwise set up every frame from the trellis
// alone (the shift-register check, the branch layouts, the 16-bit path and its
// lane choice), and the traceback chain that carries over from one frame to
// the next. Owned by the block's run-time cache: created at start, freed at
// terminate, its chain cleared on every reset. A record without one sets
// everything up per frame.
#pragma once

struct VitDecFrameCache;
struct VitDecRecord;

// Null when memory runs out. Reads the record's trellis tables and sizes,
// which must stay as they are for the cache's lifetime.
VitDecFrameCache* createVitDecFrameCache(const VitDecRecord& record);
void destroyVitDecFrameCache(VitDecFrameCache* cache);
// The ring was written by something other than the frame decoder (a reset):
// the chain and what the cache knows of the ring no longer hold.
void forgetVitDecRing(VitDecFrameCache* cache);
