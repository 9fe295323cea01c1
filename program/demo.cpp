/*
 * Passes the command line to demo::RUN, whose result becomes the exit status.
 */
#include "program/demo.h"

int main(int argc, char** argv) { return demo::RUN(argc, argv); }
