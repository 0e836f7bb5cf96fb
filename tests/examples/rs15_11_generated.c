/*
 * The RS(15,11) decoder of docs/blocks/blkcyclicdec.md run from its generated
 * C, with the run-time parameters built as the page's "Run-time parameters"
 * table says (not copied from the simulation): reads the received symbols
 * of one frame, decodes them with the functions `corvan emit` writes for the
 * block "dec", and prints what `corvan run` prints for the sinks "msg" and
 * "cnt".
 *
 *     corvan emit rs15_11.json generated
 *     cc -std=c99 -O2 -o rs15_11_generated rs15_11_generated.c generated/dec.c
 *     ./rs15_11_generated RECEIVED_FILE
 *
 * Exit codes: 0 decoded, 1 the generated code reported a run-time error,
 * 2 usage or a file that cannot be read.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct dec_ctx dec_ctx;
typedef struct {
    const char* errorPath;
    int32_t errorLine;
    int32_t errorCount;
    int32_t stopRequested;
} cg_status;

size_t dec_ctx_size(void);
void dec_bind(dec_ctx* ctx, void* const* slots);
void dec_start(dec_ctx* ctx);
void dec_initialize(dec_ctx* ctx);
void dec_outputDims(dec_ctx* ctx);
void dec_output(dec_ctx* ctx, const int* taskHits);
cg_status* dec_status(dec_ctx* ctx);

/* The dialog parameters of the page's model: N = 15, K = 11, m = 4, t = 2,
   p = 19 (x^4 + x + 1), not shortened, not punctured, the error-count
   output on; one frame of two codewords of uint8 symbols. */
enum {
    N = 15, K = 11, M = 4, T = 2, P = 19, S = 0,
    WORDS = 2,
    FIELD = (1 << M) - 1, /* 2^m - 1 */
    WIDTH = WORDS * N,    /* slots[0] u0: uint8_t[30] */
    NUM_SLOTS = 30
};

/* "table1", "table2": alpha = x modulo p; table1[k-1] = alpha^k for
   k = 1 ... 2^m - 1, table2[v-1] = the k in 0 ... 2^m - 2 with alpha^k = v. */
static void fieldTables(int32_t* table1, int32_t* table2)
{
    int32_t power = 1; /* alpha^0 */
    int k;
    for (k = 1; k <= FIELD; ++k) {
        table2[power - 1] = k - 1; /* log alpha^(k-1) */
        power <<= 1;
        if (power >> M) power ^= P;
        table1[k - 1] = power;
    }
}

/* The buffers, in the order of the header's slots: inputs, outputs, the 21
   work vectors, the 3 run-time parameters, the current dimensions. */
static uint8_t u0[WIDTH];
static uint8_t y0[WORDS * K];
static int8_t y1[WORDS];
static uint8_t ErasPuncVec[N];
static int32_t Syndrome[2 * T], GammaZ[2 * T + 1], GammaZTemp[2], PsiZ[2 * T + 1], PsiZStar[2 * T + 1];
static int32_t Dz[2 * T + 2], Errloc[2 * T], OmegaZ[4 * T + 2], OmegaZActual[2 * T], TempVec2t1[2 * T + 1];
static int32_t CCode[N + S], PsiZDeriv[2 * T], d[2 * T + 1], tmp[2 * T + 1], tmpQuotient[2 * T + 1];
static uint8_t erasures[WIDTH];
static int32_t outCorrCode[WIDTH], input[WIDTH], outMsg[WORDS * K], outCNumErr[WORDS];
static int32_t table1[FIELD], table2[FIELD];
static uint8_t PunctureVector[N - K];
static int32_t u0_dims[2] = {WIDTH, 1}, y0_dims[2] = {WORDS * K, 1}, y1_dims[2] = {WORDS, 1};

int main(int argc, char** argv)
{
    void* const slots[NUM_SLOTS] = {u0,         y0,          y1,          ErasPuncVec, Syndrome,  GammaZ,
                                     GammaZTemp, PsiZ,        PsiZStar,    Dz,          Errloc,    OmegaZ,
                                     OmegaZActual, TempVec2t1, CCode,      PsiZDeriv,   d,         tmp,
                                     tmpQuotient, erasures,   outCorrCode, input,       outMsg,    outCNumErr,
                                     table1,     table2,      PunctureVector, u0_dims,  y0_dims,   y1_dims};
    static const int taskHits[1] = {1};
    dec_ctx* ctx;
    FILE* in;
    int i;

    if (argc != 2) {
        fprintf(stderr, "usage: %s RECEIVED_FILE\n", argv[0]);
        return 2;
    }
    in = fopen(argv[1], "r");
    if (!in) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    for (i = 0; i < WIDTH; ++i) {
        unsigned v;
        if (fscanf(in, "%u", &v) != 1 || v > 255) {
            fclose(in);
            fprintf(stderr, "%s: not %d symbols\n", argv[1], WIDTH);
            return 2;
        }
        u0[i] = (uint8_t)v;
    }
    fclose(in);
    ctx = (dec_ctx*)malloc(dec_ctx_size());
    if (!ctx) return 2;

    dec_bind(ctx, slots);
    fieldTables(table1, table2);
    for (i = 0; i < N - K; ++i) PunctureVector[i] = 1; /* not punctured: N - K ones */
    dec_start(ctx);
    dec_initialize(ctx);
    dec_outputDims(ctx);
    dec_output(ctx, taskHits);
    if (dec_status(ctx)->errorCount != 0) {
        fprintf(stderr, "run-time error of the generated code\n");
        free(ctx);
        return 1;
    }
    printf("msg:\n");
    for (i = 0; i < WORDS * K; ++i) printf(i ? " %d" : "%d", (int)y0[i]);
    printf("\ncnt:\n");
    for (i = 0; i < WORDS; ++i) printf(i ? " %d" : "%d", (int)y1[i]);
    printf("\n");
    free(ctx);
    return 0;
}
