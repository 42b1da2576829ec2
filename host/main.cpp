/*
 * Passes the command line unchanged to RunQuarnProgram, whose result becomes the exit status.
 */
#include "QuarnProgram.h"

int main(int argc, char** argv) { return quarnhost::RunQuarnProgram(argc, argv); }
