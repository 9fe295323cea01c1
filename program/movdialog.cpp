/*
 * Passes argv whole, program name included, and exits with RUN's status.
 */
#include "program/movdialog.h"

int main(int argc, char** argv) { return movdialog::RUN(argc, argv); }
