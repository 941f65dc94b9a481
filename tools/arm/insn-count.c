/* Instruction counter for qemu-arm (Debian's qemu-user has plugin support but
 * ships no plugins). Prints the guest instructions executed to standard error
 * and, with top=N, the N code addresses whose blocks executed the most.
 *
 *   cc -shared -fPIC -O2 -o insn-count.so tools/arm/insn-count.c
 *   qemu-arm -L /usr/arm-linux-gnueabi -plugin ./insn-count.so,top=20 prog args
 *
 * The declarations below are the few of QEMU's plugin interface (version 1,
 * QEMU 7.x) that this file uses. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t;
struct qemu_plugin_tb;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

extern void qemu_plugin_register_vcpu_tb_trans_cb(
    qemu_plugin_id_t id, void (*cb)(qemu_plugin_id_t, struct qemu_plugin_tb *));
extern void qemu_plugin_register_vcpu_tb_exec_inline(
    struct qemu_plugin_tb *tb, enum qemu_plugin_op op, void *ptr, uint64_t imm);
extern void qemu_plugin_register_atexit_cb(
    qemu_plugin_id_t id, void (*cb)(qemu_plugin_id_t, void *), void *userdata);
extern size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *tb);
extern uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb *tb);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

/* One record per translation, in chunks that never move (the translated code
 * holds pointers to their counters); the report adds them up by address. */
struct block {
    uint64_t vaddr, insns, execs;
};
enum { CHUNK = 1 << 16 };
static struct block **chunks;
static size_t nchunks, used = CHUNK;
static uint64_t total;
static long top;

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
    (void)id;
    size_t n = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &total, n);
    if (top <= 0) return;
    if (used == CHUNK) {
        struct block **grown = realloc(chunks, (nchunks + 1) * sizeof *chunks);
        struct block *chunk = calloc(CHUNK, sizeof *chunk);
        if (!grown || !chunk) { top = 0; free(chunk); if (grown) chunks = grown; return; }
        chunks = grown;
        chunks[nchunks++] = chunk;
        used = 0;
    }
    struct block *b = &chunks[nchunks - 1][used++];
    b->vaddr = qemu_plugin_tb_vaddr(tb);
    b->insns = n;
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &b->execs, 1);
}

static int by_vaddr(const void *a, const void *b) {
    uint64_t x = ((const struct block *)a)->vaddr, y = ((const struct block *)b)->vaddr;
    return x < y ? -1 : x > y;
}

static int by_cost(const void *a, const void *b) {
    uint64_t x = ((const struct block *)a)->execs, y = ((const struct block *)b)->execs;
    return x < y ? 1 : x > y ? -1 : 0;
}

static void on_exit_report(qemu_plugin_id_t id, void *userdata) {
    (void)id, (void)userdata;
    fprintf(stderr, "insns: %" PRIu64 "\n", total);
    if (top <= 0 || !nchunks) return;
    size_t n = (nchunks - 1) * (size_t)CHUNK + used, k = 0;
    struct block *all = malloc(n * sizeof *all);
    if (!all) return;
    for (size_t c = 0; c < nchunks; c++)
        memcpy(all + c * CHUNK, chunks[c], (c + 1 < nchunks ? CHUNK : used) * sizeof *all);
    /* Merge by address; execs becomes the instructions the address ran. */
    qsort(all, n, sizeof *all, by_vaddr);
    for (size_t i = 0; i < n; i++) {
        uint64_t cost = all[i].insns * all[i].execs;
        if (k && all[k - 1].vaddr == all[i].vaddr) all[k - 1].execs += cost;
        else all[k] = all[i], all[k++].execs = cost;
    }
    qsort(all, k, sizeof *all, by_cost);
    for (size_t i = 0; i < k && i < (size_t)top; i++)
        fprintf(stderr, "  0x%08" PRIx64 " %6.2f%%\n", all[i].vaddr, 100.0 * all[i].execs / (total ? total : 1));
    free(all);
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                                               int argc, char **argv) {
    (void)info;
    for (int i = 0; i < argc; i++)
        if (strncmp(argv[i], "top=", 4) == 0) top = strtol(argv[i] + 4, NULL, 10);
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_exit_report, NULL);
    return 0;
}
