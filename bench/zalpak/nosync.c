/* Preloaded into zalpak_bench to measure what the syncs of unpacking cost:
 * every sync returns at once. Never used outside the benchmark. */
#include <unistd.h>

int fsync(int fd) { (void)fd; return 0; }
int fdatasync(int fd) { (void)fd; return 0; }
int syncfs(int fd) { (void)fd; return 0; }
