/*
 * The K = 7 Viterbi decoder of viterbi_k7_soft.json run from its generated C:
 * reads the soft decisions of viterbi_k7_received.txt, decodes them with the
 * functions of the file `corvan emit` writes for the block "decoder", and
 * prints what `corvan run examples/viterbi_k7_soft.json` prints for its sink
 * "decoded". docs/generated-code.md explains each step.
 *
 * From the top of the repository:
 *
 *     corvan emit examples/viterbi_k7_soft.json generated
 *     cc -std=c99 -O2 -ffp-contract=off -fno-tree-vectorize \
 *        -o viterbi_k7_generated examples/viterbi_k7_generated.c generated/decoder.c
 *     ./viterbi_k7_generated examples/viterbi_k7_received.txt
 *
 * Exit codes: 0 decoded, 1 the generated code reported a run-time error,
 * 2 usage, a file that cannot be read, or memory.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* ---- What generated/decoder.c defines. It comes without a header: the
   names and the types below are copied from it. The context struct stays
   opaque here; decoder_ctx_size() gives its size. ---- */
typedef struct decoder_ctx decoder_ctx;
typedef struct {
    const char* errorPath;
    int32_t errorLine;
    int32_t errorCount;
    int32_t stopRequested;
} cg_status;

size_t decoder_ctx_size(void);
void decoder_bind(decoder_ctx* ctx, void* const* slots);
void decoder_start(decoder_ctx* ctx);
void decoder_initialize(decoder_ctx* ctx);
void decoder_outputDims(decoder_ctx* ctx);
void decoder_output(decoder_ctx* ctx, const int* taskHits);
cg_status* decoder_status(decoder_ctx* ctx);

/* ---- The settings the file was generated for (its header comment and the
   model's parameters, counted from 0): k = 1 (parameter 0), n = 2
   (parameter 1), S = 64 states (parameter 2), traceback depth D = 30
   (parameter 7), terminated mode (parameter 8). ---- */
enum {
    NUM_STATES = 64,                 /* S */
    NUM_INPUTS = 2,                  /* 2^k input symbols */
    MEMORY = 6,                      /* constraint length 7, less one */
    FRAME = 140,                     /* slots[0] u0: double[140] */
    DECODED = 70,                    /* slots[1] y0: double[70] */
    RING = (30 + 1) * NUM_STATES,    /* slots[5], slots[6]: (D + 1) x S */
    NUM_SLOTS = 13
};

/* The generator polynomials of fngentostates(7, [171 133]), octal; the
   first one gives the first code bit of each step. */
static const unsigned kGenerators[2] = {0171, 0133};

/* Where the trellis entry of state s and input symbol u lives in "StateVec"
   and "OutputVec": the S x 2^k tables of parameters 4 and 3, column by
   column. Row order (s * NUM_INPUTS + u) decodes wrong bits and no error
   says so. */
#define TABLE_INDEX(s, u) ((u) * NUM_STATES + (s))

static unsigned parity(unsigned v)
{
    unsigned p = 0;
    for (; v != 0; v >>= 1) p ^= v & 1u;
    return p;
}

/* The run-time parameters "StateVec" (the next states, parameter 4) and
   "OutputVec" (the output symbols, parameter 3), from the generators by
   the conventions of fngentostates: the register holds the input bit above
   the state's MEMORY bits, the next state is the register shifted right by
   one, and output bit j (most significant first) is the parity of the
   register under generator j. */
static void trellisTables(uint32_t* stateVec, uint32_t* outputVec)
{
    unsigned s, u, j;
    for (u = 0; u < NUM_INPUTS; ++u) {
        for (s = 0; s < NUM_STATES; ++s) {
            const unsigned reg = (u << MEMORY) | s;
            unsigned symbol = 0;
            for (j = 0; j < 2; ++j) symbol = (symbol << 1) | parity(reg & kGenerators[j]);
            stateVec[TABLE_INDEX(s, u)] = reg >> 1;
            outputVec[TABLE_INDEX(s, u)] = symbol;
        }
    }
}

/* One frame of soft decisions; 0 at the end of the file, -1 on a partial
   frame or a value that is not a number. */
static int readFrame(FILE* f, double* frame)
{
    int i;
    for (i = 0; i < FRAME; ++i) {
        const int got = fscanf(f, "%lf", &frame[i]);
        if (got == EOF && i == 0) return 0;
        if (got != 1) return -1;
    }
    return 1;
}

/* The buffers the generated code works on, in the order of its bind slots.
   Work vectors start zeroed, as the simulation allocates them. */
static double received[FRAME]; /* u0 */
static double decoded[DECODED]; /* y0 */
static int32_t bMetric[4], stateMetric[NUM_STATES], tempMetric[NUM_STATES];
static uint32_t tbState[RING], tbInput[RING];
static int32_t tbPtr[1], maxVal[1];
static uint32_t StateVec[NUM_STATES * NUM_INPUTS], OutputVec[NUM_STATES * NUM_INPUTS];
static int32_t u0_dims[2] = {FRAME, 1}, y0_dims[2] = {DECODED, 1};

int main(int argc, char** argv)
{
    void* const slots[NUM_SLOTS] = {received, decoded, bMetric,  stateMetric, tempMetric, tbState, tbInput,
                                     tbPtr,    maxVal,  StateVec, OutputVec,   u0_dims,    y0_dims};
    /* one task: every block of the model runs at sample time 1 */
    static const int taskHits[1] = {1};
    decoder_ctx* ctx;
    FILE* in;
    int got, i, status = 0;

    if (argc != 2) {
        fprintf(stderr, "usage: %s RECEIVED_FILE\n", argv[0]);
        return 2;
    }
    in = fopen(argv[1], "r");
    if (!in) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    ctx = (decoder_ctx*)malloc(decoder_ctx_size());
    if (!ctx) {
        fclose(in);
        fprintf(stderr, "out of memory\n");
        return 2;
    }

    decoder_bind(ctx, slots);
    trellisTables(StateVec, OutputVec); /* run-time parameters before start */
    decoder_start(ctx);
    decoder_initialize(ctx);

    printf("decoded:\n");
    while ((got = readFrame(in, received)) == 1) {
        const int32_t errorsBefore = decoder_status(ctx)->errorCount;
        const cg_status* st;
        decoder_outputDims(ctx);
        decoder_output(ctx, taskHits);
        st = decoder_status(ctx);
        if (st->errorCount != errorsBefore) {
            fprintf(stderr, "run-time error of the generated code (%s:%d)\n", st->errorPath, (int)st->errorLine);
            status = 1;
            break;
        }
        for (i = 0; i < y0_dims[0] * y0_dims[1]; ++i) printf(i ? " %.17g" : "%.17g", decoded[i]);
        printf("\n");
        if (st->stopRequested) break;
    }
    if (got < 0) {
        fprintf(stderr, "%s: not a whole number of frames of %d values\n", argv[1], FRAME);
        status = 2;
    }
    free(ctx);
    fclose(in);
    return status;
}
