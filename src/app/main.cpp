/*
 * Hands the arguments to runMerkant and returns its exit code.
 */
#include "app/program.h"

int main(int argc, char **argv) { return merkant::runMerkant(argc, argv); }
